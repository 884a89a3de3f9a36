// Blocks for large arrays: sizes on both sides of the threshold and of a
// large page are wholly writable and keep what is written, mapped ones start
// on a 2 MiB boundary (so that they can take 2 MiB pages), the arrays the
// reader keeps in them read back as written, and released blocks are kept
// for the next load only as the policy says.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fbxbuffer.h"
#include "fbxlargeblock.h"
#include "support/addresslimit.h"

namespace {

const size_t kLargePage = FbxLargeBlock::kLargePage;

// Maps blocks from the large page's size up for one test, in every build
// (builds with an address checker otherwise map none), holds the pool as an
// importer does while it may load, and gives back what the test left kept.
class MappedBlocks : public ::testing::Test {
protected:
    void SetUp() override {
        saved = FbxLargeBlock::threshold();
        FbxLargeBlock::setThreshold(kLargePage);
        giveBackKept();
        FbxLargeBlock::hold();
    }
    void TearDown() override {
        FbxLargeBlock::letGo();
        FbxLargeBlock::setThreshold(saved);
    }
    // Loads that reuse nothing, as many as a kept block outlives.
    static void loadsReusingNothing(unsigned long count) {
        for (unsigned long i = 0; i < count; ++i) {
            FbxLargeBlock::beginLoad();
            FbxLargeBlock::endLoad();
        }
    }
    static void giveBackKept() { loadsReusingNothing(FbxLargeBlock::kKeptLoads); }
    static uint8_t* filled(size_t bytes, uint8_t value) {
        uint8_t* block = static_cast<uint8_t*>(FbxLargeBlock::allocate(bytes));
        std::memset(block, value, bytes);
        return block;
    }

    size_t saved = 0;
};

TEST_F(MappedBlocks, GivesWholeWritableBlocksMappedOnesOnLargePageBoundaries) {
    const size_t sizes[] = {1, 4096, kLargePage - 1, kLargePage, kLargePage + 1, 3 * kLargePage + 4097};
    for (size_t bytes : sizes) {
        SCOPED_TRACE(bytes);
        uint8_t* block = static_cast<uint8_t*>(FbxLargeBlock::allocate(bytes));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(FbxLargeBlock::mapsOwnBlock(bytes), bytes >= kLargePage);
        if (FbxLargeBlock::mapsOwnBlock(bytes)) {
            EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % kLargePage, 0u);
        }
        std::memset(block, 0x5a, bytes);
        EXPECT_EQ(block[0], 0x5a);
        EXPECT_EQ(block[bytes - 1], 0x5a);
        FbxLargeBlock::release(block, bytes);
    }
}

TEST_F(MappedBlocks, HoldsBuffersThatGrowAcrossTheThreshold) {
    FbxBuffer<int> values;
    const size_t count = kLargePage / sizeof(int) * 3 + 7;
    for (size_t i = 0; i < count; ++i) values.push_back(static_cast<int>(i * 2654435761u));
    for (size_t i = 0; i < count; i += 4099) ASSERT_EQ(values[i], static_cast<int>(i * 2654435761u));
    EXPECT_EQ(values.back(), static_cast<int>((count - 1) * 2654435761u));
    FbxBuffer<int> moved = std::move(values);
    EXPECT_EQ(moved.size(), count);
    moved.resize(10);
    moved.shrink_to_fit();
    EXPECT_EQ(moved[9], static_cast<int>(9 * 2654435761u));
}

// A block released between loads is reused by the next load that fits in
// it, cut to the request; one that no load reuses is given back when the
// kKeptLoads-th load after its release ends.
TEST_F(MappedBlocks, KeepsBlocksReleasedBetweenLoadsForAFewLoads) {
    uint8_t* large = filled(4 * kLargePage, 1);
    uint8_t* small = filled(kLargePage, 2);
    FbxLargeBlock::release(large, 4 * kLargePage);
    FbxLargeBlock::release(small, kLargePage);
    EXPECT_EQ(FbxLargeBlock::keptBytes(), 5 * kLargePage);

    FbxLargeBlock::beginLoad();
    const size_t request = 4 * kLargePage - kLargePage / 4;
    uint8_t* reused = filled(request, 3);
    EXPECT_EQ(reused, large) << "the smallest kept block that holds the request";
    EXPECT_EQ(FbxLargeBlock::keptBytes(), kLargePage);
    FbxLargeBlock::endLoad();
    loadsReusingNothing(FbxLargeBlock::kKeptLoads - 2);
    EXPECT_EQ(FbxLargeBlock::keptBytes(), kLargePage) << "unused through one load fewer than it outlives";
    loadsReusingNothing(1);
    EXPECT_EQ(FbxLargeBlock::keptBytes(), 0u) << "the block no load reused";
    FbxLargeBlock::release(reused, request);
    EXPECT_EQ(FbxLargeBlock::keptBytes(), request) << "cut to the request";
}

// A large file's load, then a small file's that maps nothing, then the large
// one again: its blocks, those released during its load and its Models'
// released after it, are all still kept for it and reused, none fresh.
TEST_F(MappedBlocks, KeepsALargeLoadsBlocksThroughASmallLoadBetween) {
    const size_t fileBytes = 3 * kLargePage, arrays = 2 * kLargePage, model = 5 * kLargePage;
    uint8_t* reader[2] = {nullptr, nullptr};
    uint8_t* models = nullptr;
    auto largeLoad = [&] {
        FbxLargeBlock::beginLoad();
        reader[0] = filled(fileBytes, 1);
        reader[1] = filled(arrays, 2);
        FbxLargeBlock::release(reader[0], fileBytes);
        FbxLargeBlock::release(reader[1], arrays);
        models = filled(model, 3);
        FbxLargeBlock::endLoad();
        FbxLargeBlock::release(models, model);  // the caller is done with its Models
    };
    largeLoad();  // the first keeps only its Models' block, released after it
    largeLoad();
    ASSERT_EQ(FbxLargeBlock::keptBytes(), fileBytes + arrays + model);
    const uint8_t* before[3] = {reader[0], reader[1], models};

    FbxLargeBlock::beginLoad();  // the small file: only heap blocks
    FbxLargeBlock::release(FbxLargeBlock::allocate(4096), 4096);
    FbxLargeBlock::endLoad();
    EXPECT_EQ(FbxLargeBlock::keptBytes(), fileBytes + arrays + model) << "kept through the small load";

    largeLoad();
    EXPECT_EQ(reader[0], before[0]);
    EXPECT_EQ(reader[1], before[1]);
    EXPECT_EQ(models, before[2]);
}

// A load that began with nothing kept, as the first in a fresh process,
// keeps nothing it releases (it would add to the load's peak); one that
// began with blocks kept keeps what it releases for the next load.
TEST_F(MappedBlocks, KeepsWhatALoadReleasesOnlyWhenItBeganWithBlocksKept) {
    FbxLargeBlock::beginLoad();
    uint8_t* fileBytes = filled(2 * kLargePage, 1);
    FbxLargeBlock::release(fileBytes, 2 * kLargePage);
    EXPECT_EQ(FbxLargeBlock::keptBytes(), 0u) << "the first load";
    uint8_t* model = filled(kLargePage, 2);
    FbxLargeBlock::endLoad();
    FbxLargeBlock::release(model, kLargePage);
    EXPECT_EQ(FbxLargeBlock::keptBytes(), kLargePage) << "released between loads";

    FbxLargeBlock::beginLoad();
    fileBytes = filled(2 * kLargePage, 3);
    FbxLargeBlock::release(fileBytes, 2 * kLargePage);
    EXPECT_EQ(FbxLargeBlock::keptBytes(), 3 * kLargePage);
    uint8_t* again = filled(kLargePage, 4);
    EXPECT_EQ(again, model) << "the kept block of the request's size";
    FbxLargeBlock::endLoad();
    EXPECT_EQ(FbxLargeBlock::keptBytes(), 2 * kLargePage);
    FbxLargeBlock::release(again, kLargePage);
}

// A kept block much larger than a request is left for the request it fits.
TEST_F(MappedBlocks, LeavesAMuchLargerKeptBlockAlone) {
    uint8_t* large = filled(2 * kLargePage, 1);
    FbxLargeBlock::release(large, 2 * kLargePage);
    void* smaller = FbxLargeBlock::allocate(kLargePage + kLargePage / 2);
    EXPECT_NE(smaller, large);
    EXPECT_EQ(FbxLargeBlock::keptBytes(), 2 * kLargePage);
    FbxLargeBlock::release(smaller, kLargePage + kLargePage / 2);
}

// The kept blocks are bounded in number and in bytes; what does not fit is
// given back at once.
TEST_F(MappedBlocks, KeepsAtMostTheBoundedBlocksAndBytes) {
    std::vector<void*> blocks;
    for (size_t i = 0; i < FbxLargeBlock::kMaxKeptBlocks + 3; ++i) blocks.push_back(FbxLargeBlock::allocate(kLargePage));
    for (void* block : blocks) FbxLargeBlock::release(block, kLargePage);
    EXPECT_EQ(FbxLargeBlock::keptBytes(), FbxLargeBlock::kMaxKeptBlocks * kLargePage);
    giveBackKept();

    const size_t big = FbxLargeBlock::kMaxKeptBytes / 2 + kLargePage;
    void* first = FbxLargeBlock::allocate(big);
    void* second = FbxLargeBlock::allocate(big);
    FbxLargeBlock::release(first, big);
    FbxLargeBlock::release(second, big);
    EXPECT_EQ(FbxLargeBlock::keptBytes(), big);
}

// Kept blocks serve loads while anything that loads holds the pool; when
// the last holder lets go they are all given back at once, and a block
// released while nothing holds the pool is not kept.
TEST_F(MappedBlocks, GivesBackEveryKeptBlockWhenTheLastHolderLetsGo) {
    FbxLargeBlock::hold();  // a second importer
    FbxLargeBlock::release(filled(2 * kLargePage, 1), 2 * kLargePage);
    FbxLargeBlock::letGo();
    EXPECT_EQ(FbxLargeBlock::keptBytes(), 2 * kLargePage) << "one holder is left";
    FbxLargeBlock::letGo();
    EXPECT_EQ(FbxLargeBlock::keptBytes(), 0u) << "the last one let go";
    FbxLargeBlock::release(filled(kLargePage, 2), kLargePage);
    EXPECT_EQ(FbxLargeBlock::keptBytes(), 0u) << "released while nothing holds the pool";
    FbxLargeBlock::hold();  // as the fixture left it
    FbxLargeBlock::release(filled(kLargePage, 3), kLargePage);
    EXPECT_EQ(FbxLargeBlock::keptBytes(), kLargePage) << "held again";
}

#if defined(__SANITIZE_ADDRESS__)
// The address checker sees a write past a mapped block's request into the
// rest of its pages, and a write into a block kept after its release.
TEST_F(MappedBlocks, LetsTheAddressCheckerSeeOverrunsAndWritesIntoKeptBlocks) {
    const size_t bytes = kLargePage + 100;
    volatile uint8_t* block = static_cast<uint8_t*>(FbxLargeBlock::allocate(bytes));
    block[bytes - 1] = 1;
    EXPECT_DEATH(block[bytes + 4] = 1, "use-after-poison");
    FbxLargeBlock::release(const_cast<uint8_t*>(block), bytes);
    ASSERT_EQ(FbxLargeBlock::keptBytes(), (bytes + 4095) / 4096 * 4096);
    EXPECT_DEATH(block[0] = 1, "use-after-poison");
}
#endif

// Keeps a block, limits the address space to less than a request needs and
// asks for it; exits with 0 when it is met and nothing is kept any more.
[[noreturn]] void askWithABlockKeptUnderALimit() {
    const size_t keptSize = 64 * kLargePage, asked = 32 * kLargePage;
    FbxLargeBlock::release(FbxLargeBlock::allocate(keptSize), keptSize);
    if (FbxLargeBlock::keptBytes() != keptSize || !testsupport::limitAddressSpace(16 << 20)) std::_Exit(2);
    void* block = FbxLargeBlock::allocate(asked);
    std::_Exit(block != nullptr && FbxLargeBlock::keptBytes() == 0 ? 0 : 1);
}

// When memory runs out, the kept blocks are given back before a request
// fails (in a child process under a limited address space).
TEST_F(MappedBlocks, GivesBackKeptBlocksBeforeARequestFails) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address checker's own allocations end the process when memory runs out";
#endif
    EXPECT_EXIT(askWithABlockKeptUnderALimit(), ::testing::ExitedWithCode(0), "");
}

// Blocks handed out before the threshold changes are released by the path
// they came from.
TEST(FbxLargeBlock, ReleasesBlocksByTheirOwnPathAfterTheThresholdChanges) {
    FbxLargeBlock::hold();
    const size_t saved = FbxLargeBlock::threshold();
    FbxLargeBlock::setThreshold(SIZE_MAX);
    void* heap = FbxLargeBlock::allocate(kLargePage);
    FbxLargeBlock::setThreshold(4096);
    void* mapped = FbxLargeBlock::allocate(kLargePage);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(mapped) % kLargePage, 0u);
    FbxLargeBlock::setThreshold(SIZE_MAX);
    FbxLargeBlock::release(heap, kLargePage);
    FbxLargeBlock::release(mapped, kLargePage);
    for (unsigned long i = 0; i < FbxLargeBlock::kKeptLoads; ++i) {
        FbxLargeBlock::beginLoad();
        FbxLargeBlock::endLoad();
    }
    FbxLargeBlock::setThreshold(saved);
    EXPECT_EQ(FbxLargeBlock::keptBytes(), 0u);
    FbxLargeBlock::letGo();
}

} // namespace
