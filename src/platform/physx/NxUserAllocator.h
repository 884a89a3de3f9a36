#pragma once
// The allocator interface through which the SDK takes its memory. The game
// hands one to NxCreatePhysicsSDK; NxGetPhysicsSDKAllocator returns it.
#include "NxEnums.h"

class NxUserAllocator {
public:
    // The full form: every block the SDK takes comes through here.
    virtual void* mallocDEBUG(NxU32 size, const char* fileName, int line, const char* className,
                              NxMemoryType type) = 0;
    // Older form without class name and memory type.
    virtual void* mallocDEBUG(NxU32 size, const char* fileName, int line) = 0;
    virtual void* malloc(NxU32 size, NxMemoryType type) = 0;
    virtual void* malloc(NxU32 size) = 0;
    virtual void* realloc(void* memory, NxU32 size) = 0;
    virtual void free(void* memory) = 0;
    virtual void check() {}
    virtual ~NxUserAllocator() {}
};
