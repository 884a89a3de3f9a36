#pragma once
// Puts a test's own allocator in the game's allocator slot for one scope, so
// the SDK made inside that scope allocates through it. The slot is given back
// when the scope ends, also when an assertion ends the test early.
#include "physics/userallocator.h"

class AllocatorSwap {
public:
    explicit AllocatorSwap(UserAllocator* replacement);
    ~AllocatorSwap();
    AllocatorSwap(const AllocatorSwap&) = delete;
    AllocatorSwap& operator=(const AllocatorSwap&) = delete;

private:
    UserAllocator* previous;
};
