#pragma once
// Routes Bullet's memory to the allocators handed to NxCreatePhysicsSDK.
//
// Bullet has one process-wide pair of allocation hooks. Each block it takes
// records the allocator it came from, so it always goes back there, whichever
// SDK is current when it is freed. While an AllocatorScope is alive on a
// thread, that thread's blocks come from the scope's allocator; elsewhere
// they come from the most recently created live SDK's allocator, or the heap.
// An allocator that refuses a block, returning null or throwing, ends the
// program with a console line naming the scope's task: Bullet cannot go on
// without the block.
#include "NxUserAllocator.h"

class AllocatorScope {
public:
    explicit AllocatorScope(NxUserAllocator* allocator, const char* task = "the physics layer");
    ~AllocatorScope();

    // The allocator new blocks come from on the calling thread.
    static NxUserAllocator& current();

    // Book-keeping of the live SDKs' allocators, newest last.
    static void registerSdk(NxUserAllocator* allocator);
    static void unregisterSdk(NxUserAllocator* allocator);
    static NxUserAllocator* newestSdkAllocator();

private:
    AllocatorScope(const AllocatorScope&) = delete;
    AllocatorScope& operator=(const AllocatorScope&) = delete;
    NxUserAllocator* previous;
    const char* previousTask;
};
