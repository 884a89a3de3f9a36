#pragma once
// The game's allocator, told when to refuse large blocks. The cooking's write
// buffer always asks for more than 4 kB, the hull of a few points far less,
// so a refusing allocator leaves a cooking with nowhere to put its bytes.
#include <atomic>

#include "physics/userallocator.h"

class RefusingAllocator : public UserAllocator {
public:
    static const NxU32 kLargestGranted = 4096;

    void* mallocDEBUG(NxU32 size, const char* fileName, int line, const char* className,
                      NxMemoryType type) override;
    using UserAllocator::mallocDEBUG;

    std::atomic<bool> refuseLarge{false};
};
