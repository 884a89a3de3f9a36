#pragma once
// A vector whose new elements are left uninitialised, for arrays that are
// filled at once (inflated or copied straight from the file): large meshes
// would otherwise be written twice. Large arrays get blocks of their own
// (FbxLargeBlock), so that filling them costs fewer page faults.
#include <memory>
#include <vector>

#include "fbxlargeblock.h"

template <typename T>
class FbxDefaultInitAllocator : public std::allocator<T> {
public:
    template <typename U> struct rebind { typedef FbxDefaultInitAllocator<U> other; };
    FbxDefaultInitAllocator() = default;
    template <typename U> FbxDefaultInitAllocator(const FbxDefaultInitAllocator<U>&) {}

    T* allocate(size_t count) {
        if (count > static_cast<size_t>(-1) / sizeof(T)) throw std::bad_alloc();
        return static_cast<T*>(FbxLargeBlock::allocate(count * sizeof(T)));
    }
    void deallocate(T* block, size_t count) { FbxLargeBlock::release(block, count * sizeof(T)); }

    template <typename U> void construct(U* place) { ::new (static_cast<void*>(place)) U; }
    template <typename U, typename... Args> void construct(U* place, Args&&... args) {
        ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
    }
};

template <typename T>
using FbxBuffer = std::vector<T, FbxDefaultInitAllocator<T>>;
