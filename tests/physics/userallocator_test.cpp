// The tracking allocator: block headers, the table of live blocks and its
// slot search, the counters, resizes, the warnings and the leak report.
#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "physics/userallocator.h"
#include "support/consolecapture.h"

using testsupport::ConsoleCapture;

namespace {

// A block's header sits directly before the address handed out, so stepping back one BlockHeader
// reaches it; the layout test below checks that this holds.
BlockHeader* headerOf(void* block) { return static_cast<BlockHeader*>(block) - 1; }

// Frees whatever is still in live and then deletes the allocator. A test that deletes the
// allocator itself must keep live empty, because the loop calls through the allocator pointer.
class Allocator : public ::testing::Test {
protected:
    ~Allocator() override {
        for (void* block : live) allocator->free(block);
        delete allocator;
    }

    // Uses the one-argument malloc; the default of 8 bytes keeps byte totals easy to follow.
    void* take(NxU32 size = 8) {
        void* block = allocator->malloc(size);
        live.push_back(block);
        return block;
    }
    // The block must be in live, because the iterator from find is erased without checking it.
    void give(void* block) {
        live.erase(std::find(live.begin(), live.end(), block));
        allocator->free(block);
    }
    NxU32 slotOf(void* block) { return headerOf(block)->slot; }

    UserAllocator* allocator = new UserAllocator;
    std::vector<void*> live;
};

} // namespace

TEST_F(Allocator, BlocksCarryTheirHeaderAndKeepSixteenByteAlignment) {
    // A new table has 64 entries, and the slot search starts at entry 0.
    EXPECT_EQ(allocator->capacity, 64u);
    EXPECT_EQ(allocator->nextFree, 0u);
    static const char kFile[] = "cooker.cpp";
    static const char kClass[] = "Mesh";
    void* block = allocator->mallocDEBUG(40, kFile, 77, kClass, NX_MEMORY_TEMP);
    live.push_back(block);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
    const BlockHeader* header = headerOf(block);
    EXPECT_EQ(header->magic, 0xDEADBABEu);
    EXPECT_EQ(header->size, 40u);
    EXPECT_EQ(header->fileName, kFile);
    EXPECT_EQ(header->line, 77);
    EXPECT_EQ(header->className, kClass);
    EXPECT_EQ(header->slot, 0u);
    EXPECT_EQ(allocator->blocks[0], header);

    // With no class given the header names "Undefined"; the two-argument form leaves fileName
    // null.
    EXPECT_STREQ(headerOf(take(3))->className, "Undefined");
    EXPECT_EQ(headerOf(allocator->malloc(5, NX_MEMORY_TEMP))->fileName, nullptr);
    // The block from the two-argument malloc was never stored, so it is found again through its
    // table entry, blocks[2], and stepped past its header to reach the block the destructor frees.
    live.push_back(allocator->blocks[2] + 1);
    EXPECT_EQ(allocator->totalAllocations, 3);
    EXPECT_EQ(allocator->liveAllocations, 3);
    // 40 + 3 + 5 = 48 bytes across the three live blocks.
    EXPECT_EQ(allocator->allocatedBytes, 48);
    EXPECT_EQ(allocator->usedSlots, 3u);
}

namespace {

// Sees every block taken through the full form.
class WatchedAllocator : public UserAllocator {
public:
    // Counts each call through the full form and keeps its type, so the short forms can be seen
    // going through it.
    void* mallocDEBUG(NxU32 size, const char* fileName, int line, const char* className,
                      NxMemoryType type) override {
        lastType = type;
        ++calls;
        return UserAllocator::mallocDEBUG(size, fileName, line, className, type);
    }
    using UserAllocator::mallocDEBUG;
    int calls = 0;
    NxMemoryType lastType = NX_MEMORY_TEMP;
};

} // namespace

TEST(AllocatorForms, ShortFormsTakeTheirBlocksThroughTheFullForm) {
    WatchedAllocator allocator;
    void* a = allocator.malloc(8, NX_MEMORY_TEMP);
    EXPECT_EQ(allocator.lastType, NX_MEMORY_TEMP);
    void* b = allocator.malloc(8);
    // The one-argument malloc passes NX_MEMORY_PERSISTENT.
    EXPECT_EQ(allocator.lastType, NX_MEMORY_PERSISTENT);
    EXPECT_EQ(allocator.calls, 2);
    allocator.free(a);
    allocator.free(b);
}

// After 63 takes, entries 0 to 62 are used and nextFree is 63. Taking entry 63 fills the table, so
// it doubles to 128 with the new half null and the old entries kept in place.
TEST_F(Allocator, TableGrowsWhenItsSixtyFourthEntryIsTaken) {
    for (int i = 0; i < 63; ++i) take();
    EXPECT_EQ(allocator->nextFree, 63u);
    EXPECT_EQ(allocator->capacity, 64u);
    void* block = take();
    EXPECT_EQ(slotOf(block), 63u);
    EXPECT_EQ(allocator->capacity, 128u);
    EXPECT_EQ(allocator->nextFree, 64u);
    for (NxU32 i = 64; i < 128; ++i) EXPECT_EQ(allocator->blocks[i], nullptr);
    for (NxU32 i = 0; i < 64; ++i) EXPECT_EQ(allocator->blocks[i], headerOf(live[i]));
}

// Ten takes fill slots 0 to 9, and freeing slot 5 clears its entry. The search goes on from
// nextFree, so the next block gets slot 10, not 5.
TEST_F(Allocator, FreedEntriesAreTakenAgainOnlyAfterTheSearchWraps) {
    for (int i = 0; i < 10; ++i) take();
    give(live[5]);
    EXPECT_EQ(allocator->blocks[5], nullptr);
    void* tenth = take();
    EXPECT_EQ(slotOf(tenth), 10u);
    EXPECT_EQ(allocator->nextFree, 11u);

    // Fill up to entry 62 so that the search has to wrap.
    while (allocator->nextFree != 63) take();
    void* last = take();
    EXPECT_EQ(slotOf(last), 63u);
    // Once 63 is taken, the search wraps to the one free entry, 5. The table is not yet full, so
    // it stays at 64.
    EXPECT_EQ(allocator->nextFree, 5u);
    EXPECT_EQ(allocator->capacity, 64u);
    EXPECT_EQ(allocator->usedSlots, 63u);
    EXPECT_EQ(slotOf(take()), 5u);
    // Taking slot 5 fills all 64 entries, which makes the table double.
    EXPECT_EQ(allocator->capacity, 128u);
}

TEST_F(Allocator, ResizeInPlaceKeepsTheRequester) {
    static const char kFile[] = "shape.cpp";
    void* block = allocator->mallocDEBUG(1000, kFile, 12, "Shape", NX_MEMORY_PERSISTENT);
    live.push_back(block);
    take(8);
    // Shrinking 1000 to 10 leaves 10 + 8 = 18 bytes live. The peak keeps 1000 + 8 = 1008, and the
    // resize counts once.
    void* shrunk = allocator->realloc(block, 10);
    live[0] = shrunk;
    EXPECT_EQ(headerOf(shrunk)->size, 10u);
    EXPECT_EQ(allocator->allocatedBytes, 18);
    EXPECT_EQ(allocator->peakBytes, 1008);
    EXPECT_EQ(allocator->reallocations, 1);
    // The requester fields survive only when the heap keeps the block where it was, so a moved
    // block ends the test here.
    if (shrunk != block) GTEST_SKIP() << "this heap moves every resized block";
    EXPECT_EQ(headerOf(shrunk)->fileName, kFile);
    EXPECT_EQ(headerOf(shrunk)->line, 12);
    EXPECT_STREQ(headerOf(shrunk)->className, "Shape");
}

TEST_F(Allocator, MovingResizeKeepsTheEntryButNotTheRequester) {
    void* block = allocator->mallocDEBUG(16, "mesh.cpp", 3, "Mesh", NX_MEMORY_PERSISTENT);
    live.push_back(block);
    take(8);
    take(8);
    // A moved block gets a fresh header: size and slot carry over, while the file, line and class
    // are cleared. Its table entry and nextFree are untouched, and the counters do not treat the
    // move as a new allocation.
    void* grown = allocator->realloc(block, 1u << 20);  // too large to stay in place
    ASSERT_NE(grown, nullptr);
    live[0] = grown;
    ASSERT_NE(grown, block);
    const BlockHeader* header = headerOf(grown);
    EXPECT_EQ(header->magic, 0xDEADBABEu);
    EXPECT_EQ(header->size, 1u << 20);
    EXPECT_EQ(header->fileName, nullptr);
    EXPECT_EQ(header->line, 0);
    EXPECT_EQ(header->className, nullptr);
    EXPECT_EQ(header->slot, 0u);
    EXPECT_EQ(allocator->blocks[0], header);
    EXPECT_EQ(allocator->nextFree, 3u);
    EXPECT_EQ(allocator->usedSlots, 3u);
    EXPECT_EQ(allocator->reallocations, 1);
    EXPECT_EQ(allocator->totalAllocations, 3);
    EXPECT_EQ(allocator->liveAllocations, 3);
    // The 16-byte block becomes 1 MiB, and the two 8-byte takes add 16.
    EXPECT_EQ(allocator->allocatedBytes, (1 << 20) + 16);
}

// Each misuse returns null and prints its warning, while every counter and the slot search keep
// the state left by the single 24-byte take.
TEST_F(Allocator, WarningsLeaveEverythingAsItWas) {
    take(24);
    struct Case {
        const char* what;
        std::function<void*()> call;
        const char* message;
    };
    // The three-argument mallocDEBUG allocates nothing and only prints that it is obsolete.
    const Case cases[] = {
        {"one-argument malloc of 0", [&] { return allocator->malloc(0); }, "Warning: trying to allocate 0 bytes\n"},
        {"two-argument malloc of 0", [&] { return allocator->malloc(0, NX_MEMORY_TEMP); },
         "Warning: trying to allocate 0 bytes\n"},
        {"three-argument mallocDEBUG", [&] { return allocator->mallocDEBUG(16, "x.cpp", 1); },
         "Obsolete code called!\n"},
        {"realloc of null", [&] { return allocator->realloc(nullptr, 16); },
         "Warning: trying to realloc null pointer\n"},
        {"free of null", [&] { allocator->free(nullptr); return (void*)nullptr; },
         "Warning: trying to free null pointer\n"},
    };
    for (const Case& c : cases) {
        ConsoleCapture out;
        EXPECT_EQ(c.call(), nullptr) << c.what;
        EXPECT_EQ(out.finish(), c.message) << c.what;
        EXPECT_EQ(allocator->totalAllocations, 1) << c.what;
        EXPECT_EQ(allocator->liveAllocations, 1) << c.what;
        EXPECT_EQ(allocator->allocatedBytes, 24) << c.what;
        EXPECT_EQ(allocator->usedSlots, 1u) << c.what;
        EXPECT_EQ(allocator->nextFree, 1u) << c.what;
        EXPECT_EQ(allocator->reallocations, 0) << c.what;
    }
}

TEST_F(Allocator, ResizeToZeroWarnsAndKeepsTheBlockLive) {
    void* block = take(24);
    ConsoleCapture out;
    // A resize to 0 warns yet still returns a block with a sound header: live blocks stay at 1
    // while live bytes fall to 0.
    void* resized = allocator->realloc(block, 0);
    EXPECT_EQ(out.finish(), "Warning: trying to realloc 0 bytes\n");
    ASSERT_NE(resized, nullptr);
    live.back() = resized;
    EXPECT_EQ(headerOf(resized)->magic, 0xDEADBABEu);
    EXPECT_EQ(allocator->allocatedBytes, 0);
    EXPECT_EQ(allocator->liveAllocations, 1);
}

TEST_F(Allocator, UnknownMemoryIsReportedAndLeftAlone) {
    // A zeroed buffer laid out as a header and block that the allocator never handed out.
    alignas(16) unsigned char fake[sizeof(BlockHeader) + 16] = {};
    void* block = fake + sizeof(BlockHeader);
    take(8);
    {
        ConsoleCapture out;
        allocator->free(block);
        EXPECT_EQ(out.finish(), "Error: free unknown memory!!\n");
    }
    {
        ConsoleCapture out;
        EXPECT_EQ(allocator->realloc(block, 32), nullptr);
        EXPECT_EQ(out.finish(), "Error: realloc unknown memory!!\n");
    }
    // Neither failed call changed the one real 8-byte block's counts.
    EXPECT_EQ(allocator->liveAllocations, 1);
    EXPECT_EQ(allocator->allocatedBytes, 8);
    EXPECT_EQ(allocator->usedSlots, 1u);
}

TEST_F(Allocator, PeakStaysUntilTheCountersAreReset) {
    void* a = take(100);
    void* b = take(50);
    give(a);
    EXPECT_EQ(allocator->allocatedBytes, 50);
    // The peak of 150 is the 100 and 50 live at once, and it stays after both are freed.
    EXPECT_EQ(allocator->peakBytes, 150);
    give(b);
    EXPECT_EQ(allocator->peakBytes, 150);
    // The reset clears live bytes, peak and live count, but keeps the running total of
    // allocations.
    allocator->resetCounters();
    EXPECT_EQ(allocator->allocatedBytes, 0);
    EXPECT_EQ(allocator->peakBytes, 0);
    EXPECT_EQ(allocator->liveAllocations, 0);
    EXPECT_EQ(allocator->totalAllocations, 2);
    take(10);
    EXPECT_EQ(allocator->peakBytes, 10);
}

TEST_F(Allocator, DestructorReportsTheBlocksNeverReturned) {
    static const char kFile[] = "scene.cpp";
    void* small = allocator->mallocDEBUG(16, kFile, 5, "Scene", NX_MEMORY_PERSISTENT);
    void* large = allocator->malloc(32);
    char expected[512];
    // 16 + 32 = 48 bytes. Addresses print as 0x with at least eight uppercase hex digits. A block
    // with no requester shows "Undefined" and "unknown(0)".
    std::snprintf(expected, sizeof(expected),
                  "Memory leak detected: 48 bytes non released\n"
                  "Remaining allocs: 2\n"
                  "\n\n  ICE Message Memory leaks detected :\n\n"
                  " Address 0x%.8" PRIXPTR ", 16 bytes (Scene), allocated in: scene.cpp(5):\n\n"
                  " Address 0x%.8" PRIXPTR ", 32 bytes (Undefined), allocated in: unknown(0):\n\n"
                  "\n  Dump complete (2 leaks)\n\n",
                  (uintptr_t)small, (uintptr_t)large);
    ConsoleCapture out;
    delete allocator;
    allocator = nullptr;
    EXPECT_EQ(out.finish(), expected);
    // Each header is the start of its underlying allocation, so std::free on it releases the
    // leaked blocks once the allocator is gone.
    std::free(headerOf(small));
    std::free(headerOf(large));
}

TEST_F(Allocator, ThreadsShareTheTableSafely) {
    // Each thread makes two mallocs per pass. Over 2000 passes and two threads that is 8000
    // allocations, and the realloc does not add to the total. Freeing everything must leave all
    // live counts and used slots at zero.
    auto churn = [this] {
        for (int i = 0; i < 2000; ++i) {
            void* a = allocator->malloc(16);
            void* b = allocator->malloc(48);
            b = allocator->realloc(b, 4000);
            allocator->free(a);
            allocator->free(b);
        }
    };
    std::thread first(churn), second(churn);
    first.join();
    second.join();
    EXPECT_EQ(allocator->totalAllocations, 8000);
    EXPECT_EQ(allocator->liveAllocations, 0);
    EXPECT_EQ(allocator->allocatedBytes, 0);
    EXPECT_EQ(allocator->usedSlots, 0u);
}
