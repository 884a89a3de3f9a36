#pragma once
// A standard-library allocator over Bullet's allocation hooks, so that the
// layer's own containers take their memory from the SDK's allocator too. A
// block is always given: when none is left, the hooks end the program
// (allocatorscope.h).
#include <LinearMath/btAlignedAllocator.h>

#include <cstddef>
#include <vector>

template <class T>
class SdkAllocator {
public:
    typedef T value_type;

    SdkAllocator() = default;
    template <class U>
    SdkAllocator(const SdkAllocator<U>&) {}

    T* allocate(std::size_t n) { return static_cast<T*>(btAlignedAlloc(n * sizeof(T), 16)); }
    void deallocate(T* p, std::size_t) { btAlignedFree(p); }

    template <class U>
    bool operator==(const SdkAllocator<U>&) const { return true; }
    template <class U>
    bool operator!=(const SdkAllocator<U>&) const { return false; }
};

template <class T>
using SdkVector = std::vector<T, SdkAllocator<T>>;
