#pragma once
// The allocator the SDK uses when it is given none: the C heap, no tracking.
#include "NxUserAllocator.h"

class HeapAllocator : public NxUserAllocator {
public:
    void* mallocDEBUG(NxU32 size, const char*, int, const char*, NxMemoryType) override;
    void* mallocDEBUG(NxU32 size, const char*, int) override;
    void* malloc(NxU32 size, NxMemoryType) override;
    void* malloc(NxU32 size) override;
    void* realloc(void* memory, NxU32 size) override;
    void free(void* memory) override;

    static HeapAllocator& instance();
};
