/*
 * Implements the allocator handed to the physics SDK. Each block gets a BlockHeader placed right
 * before the memory handed out, holding a magic number, the size, the origin and a slot in a table
 * of live headers. The destructor walks that table to list leaks, while counters track bytes, the
 * peak and the number of calls. Allocation, reallocation and freeing all run under gAllocatorLock.
 */
#include "physics/userallocator.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

static_assert(sizeof(BlockHeader) % 16 == 0, "blocks handed out must keep the heap's 16-byte alignment");

// Null until ensureAllocator creates the allocator.
UserAllocator* gAllocator = nullptr;

namespace {

const char* orUnknown(const char* text) { return text ? text : "unknown"; }

// The header directly precedes the user memory, so header + 1 and memory - 1 convert between the
// two.
BlockHeader* headerOf(void* memory) { return static_cast<BlockHeader*>(memory) - 1; }

} // namespace

UserAllocator::UserAllocator()
    : blocks(nullptr), capacity(0), nextFree(0), usedSlots(0), allocatedBytes(0), peakBytes(0),
      totalAllocations(0), liveAllocations(0), reallocations(0) {
    blocks = static_cast<BlockHeader**>(std::malloc(kTableGrowth * sizeof(BlockHeader*)));
    // When this fails, blocks stays null and capacity 0: allocation still works, but no slots are
    // kept and no leaks are listed.
    if (!blocks) return;
    std::memset(blocks, 0, kTableGrowth * sizeof(BlockHeader*));
    capacity = kTableGrowth;
}

UserAllocator::~UserAllocator() {
    if (allocatedBytes != 0) std::printf("Memory leak detected: %d bytes non released\n", allocatedBytes);
    if (liveAllocations != 0) std::printf("Remaining allocs: %d\n", liveAllocations);
    if (blocks && usedSlots != 0) printLeaks();
    std::free(blocks);
    blocks = nullptr;
}

// The report's addresses take as many hex digits as the platform's pointers
// need, eight at least.
void UserAllocator::printLeaks() const {
    std::printf("\n\n  ICE Message Memory leaks detected :\n\n");
    NxU32 printed = 0;
    // Stops once as many entries as usedSlots have been printed, instead of scanning the rest of
    // the table.
    for (NxU32 i = 0; i < capacity && printed < usedSlots; ++i) {
        const BlockHeader* header = blocks[i];
        if (!header) continue;
        std::printf(" Address 0x%.8" PRIXPTR ", %d bytes (%s), allocated in: %s(%d):\n\n",
                    (uintptr_t)(header + 1), (int)header->size, orUnknown(header->className),
                    orUnknown(header->fileName), header->line);
        ++printed;
    }
    std::printf("\n  Dump complete (%d leaks)\n\n", (int)printed);
}

void* UserAllocator::mallocDEBUG(NxU32 size, const char* fileName, int line, const char* className,
                                 NxMemoryType) {
    // A zero size is refused before the lock is taken, and no counter changes.
    if (size == 0) {
        std::printf("Warning: trying to allocate 0 bytes\n");
        return nullptr;
    }
    gAllocatorLock.enter();
    // The table grows before the block is taken, so that a heap that refuses
    // either leaves the allocator as it was.
    NxU32 oldCapacity = capacity;
    // The table is full when this block would take its last empty entry. For example, with
    // capacity C and C - 1 entries used, the table grows first.
    bool tableFull = blocks && usedSlots + 1 == capacity;
    BlockHeader* header = nullptr;
    if (!tableFull || growTable())
        header = static_cast<BlockHeader*>(std::malloc((size_t)size + sizeof(BlockHeader)));
    if (!header) {
        gAllocatorLock.leave();
        return nullptr;
    }
    ++totalAllocations;
    ++liveAllocations;
    header->magic = kLiveMagic;
    header->size = size;
    header->fileName = fileName;
    header->line = line;
    countBytes((NxI32)size);
    header->slot = 0;
    if (blocks) {
        addToTable(header);
        // After a growth the search starts at the old capacity, so the next free entry is taken
        // from the new part.
        if (tableFull) nextFree = oldCapacity - 1;
        // Keeps nextFree on an empty entry, which addToTable needs for the next allocation.
        findFreeSlot(nextFree);
    }
    header->className = className;
    gAllocatorLock.leave();
    return header + 1;
}

// This overload, without a memory type, only warns and returns null.
void* UserAllocator::mallocDEBUG(NxU32, const char*, int) {
    std::printf("Obsolete code called!\n");
    return nullptr;
}

void* UserAllocator::malloc(NxU32 size, NxMemoryType type) {
    return mallocDEBUG(size, nullptr, 0, "Undefined", type);
}

void* UserAllocator::malloc(NxU32 size) { return mallocDEBUG(size, nullptr, 0, "Undefined", NX_MEMORY_PERSISTENT); }

// nextFree must name an empty entry here.
void UserAllocator::addToTable(BlockHeader* header) {
    blocks[nextFree] = header;
    header->slot = nextFree;
    ++usedSlots;
}

bool UserAllocator::growTable() {
    NxU32 newCapacity = capacity + kTableGrowth;
    BlockHeader** table = static_cast<BlockHeader**>(std::malloc(newCapacity * sizeof(BlockHeader*)));
    // On failure the old table and capacity stay as they were.
    if (!table) return false;
    std::memcpy(table, blocks, capacity * sizeof(BlockHeader*));
    std::memset(table + capacity, 0, kTableGrowth * sizeof(BlockHeader*));
    std::free(blocks);
    blocks = table;
    capacity = newCapacity;
    return true;
}

// The first empty entry after start, else the first from the table's start.
void UserAllocator::findFreeSlot(NxU32 start) {
    // At least one empty entry exists while the table is kept, so one of the two loops sets
    // nextFree.
    for (NxU32 i = start + 1; i < capacity; ++i) {
        if (!blocks[i]) {
            nextFree = i;
            return;
        }
    }
    for (NxU32 i = 0; i < capacity; ++i) {
        if (!blocks[i]) {
            nextFree = i;
            return;
        }
    }
}

// The peak only ever rises, here and nowhere else.
void UserAllocator::countBytes(NxI32 delta) {
    allocatedBytes += delta;
    if (allocatedBytes > peakBytes) peakBytes = allocatedBytes;
}

// A block without the live magic number is reported and left alone: its
// header cannot be trusted for size, slot or heap.
void* UserAllocator::realloc(void* memory, NxU32 size) {
    if (!memory) {
        std::printf("Warning: trying to realloc null pointer\n");
        return nullptr;
    }
    // A zero size still goes on and shrinks the block to its header alone.
    if (size == 0) std::printf("Warning: trying to realloc 0 bytes\n");
    gAllocatorLock.enter();
    BlockHeader* header = headerOf(memory);
    if (header->magic != kLiveMagic) {
        std::printf("Error: realloc unknown memory!!\n");
        gAllocatorLock.leave();
        return nullptr;
    }
    NxU32 oldSize = header->size;
    NxU32 slot = header->slot;
    BlockHeader* moved = static_cast<BlockHeader*>(std::realloc(header, (size_t)size + sizeof(BlockHeader)));
    // Counted even when the heap refuses.
    ++reallocations;
    if (!moved) {  // the old block stays as it was
        gAllocatorLock.leave();
        return nullptr;
    }
    countBytes((NxI32)size - (NxI32)oldSize);
    moved->size = size;
    // At the same address the block keeps its slot and its origin.
    if (moved == header) {
        gAllocatorLock.leave();
        return memory;
    }
    // A moved block loses its origin; its table entry is rewritten at the old slot.
    moved->magic = kLiveMagic;
    moved->fileName = nullptr;
    moved->line = 0;
    moved->slot = 0;
    if (blocks) {
        blocks[slot] = moved;
        moved->slot = slot;
        findFreeSlot(slot);
    }
    moved->className = nullptr;
    gAllocatorLock.leave();
    return moved + 1;
}

void UserAllocator::free(void* memory) {
    if (!memory) {
        std::printf("Warning: trying to free null pointer\n");
        return;
    }
    gAllocatorLock.enter();
    BlockHeader* header = headerOf(memory);
    if (header->magic != kLiveMagic) {
        std::printf("Error: free unknown memory!!\n");
        gAllocatorLock.leave();
        return;
    }
    // Lowers the byte count directly, so the peak stays unchanged.
    allocatedBytes -= (NxI32)header->size;
    --liveAllocations;
    if (blocks) {
        blocks[header->slot] = nullptr;
        --usedSlots;
    }
    header->magic = kDeadMagic;
    header->size = 0;
    std::free(header);
    gAllocatorLock.leave();
}

// Leaves totalAllocations, reallocations and the slot table as they are.
void UserAllocator::resetCounters() {
    allocatedBytes = 0;
    peakBytes = 0;
    liveAllocations = 0;
}
