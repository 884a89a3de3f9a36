#pragma once
// The one lock under which every UserAllocator keeps its table and counters.
#include "windows.h"

class AllocatorLock {
public:
    AllocatorLock() { InitializeCriticalSection(&section); }
    ~AllocatorLock() { DeleteCriticalSection(&section); }
    void enter() { EnterCriticalSection(&section); }
    void leave() { LeaveCriticalSection(&section); }

private:
    AllocatorLock(const AllocatorLock&) = delete;
    AllocatorLock& operator=(const AllocatorLock&) = delete;
    CRITICAL_SECTION section;
};

extern AllocatorLock gAllocatorLock;
