#pragma once
// The allocator the game hands to the physics SDK. Every block carries a
// header in front of it (magic number, size, requester's file, line and
// class); a table holds every live block, counters follow bytes and calls,
// and the destructor reports the blocks never returned.
#include "NxPhysics.h"
#include "allocatorlock.h"

// Lies directly in front of the user's bytes. Its size is a multiple of 16
// so that the address handed out keeps the heap's 16-byte alignment.
struct BlockHeader {
    NxU32 magic;            // kLiveMagic while live, kDeadMagic just before it goes back
    NxU32 size;             // user bytes; 0 once returned
    const char* fileName;   // the requester's pointer, not a copy
    NxI32 line;
    NxU32 slot;             // entry in the block table
    const char* className;  // the requester's pointer, not a copy
};

class UserAllocator : public NxUserAllocator {
public:
    static const NxU32 kLiveMagic = 0xDEADBABE;
    static const NxU32 kDeadMagic = 0xDEADDEAD;
    static const NxU32 kTableGrowth = 64;

    UserAllocator();
    ~UserAllocator() override;

    void* mallocDEBUG(NxU32 size, const char* fileName, int line, const char* className,
                      NxMemoryType type) override;
    void* mallocDEBUG(NxU32 size, const char* fileName, int line) override;
    void* malloc(NxU32 size, NxMemoryType type) override;
    void* malloc(NxU32 size) override;
    void* realloc(void* memory, NxU32 size) override;
    void free(void* memory) override;

    void resetCounters();

    BlockHeader** blocks;
    NxU32 capacity;
    NxU32 nextFree;
    NxU32 usedSlots;
    NxI32 allocatedBytes;
    NxI32 peakBytes;
    NxI32 totalAllocations;
    NxI32 liveAllocations;
    NxI32 reallocations;

private:
    void addToTable(BlockHeader* header);
    bool growTable();
    void findFreeSlot(NxU32 start);
    void countBytes(NxI32 delta);
    void printLeaks() const;
};

// The game's one allocator, made by the first physics world.
extern UserAllocator* gAllocator;
