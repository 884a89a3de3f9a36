#pragma once
// A vector whose new elements are left uninitialised, for arrays that are
// filled at once (inflated or copied straight from the file): large meshes
// would otherwise be written twice.
#include <memory>
#include <vector>

template <typename T>
class FbxDefaultInitAllocator : public std::allocator<T> {
public:
    template <typename U> struct rebind { typedef FbxDefaultInitAllocator<U> other; };
    FbxDefaultInitAllocator() = default;
    template <typename U> FbxDefaultInitAllocator(const FbxDefaultInitAllocator<U>&) {}

    template <typename U> void construct(U* place) { ::new (static_cast<void*>(place)) U; }
    template <typename U, typename... Args> void construct(U* place, Args&&... args) {
        ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
    }
};

template <typename T>
using FbxBuffer = std::vector<T, FbxDefaultInitAllocator<T>>;
