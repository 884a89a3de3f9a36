// Blocks for large arrays: sizes on both sides of the threshold and of a
// large page are wholly writable and keep what is written, large ones start
// on a 2 MiB boundary (so that they can take 2 MiB pages), and the arrays
// the reader keeps in them read back as written.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "fbxbuffer.h"
#include "fbxlargeblock.h"

namespace {

const size_t kLargePage = size_t(2) << 20;

TEST(FbxLargeBlock, GivesWholeWritableBlocksLargeOnesOnLargePageBoundaries) {
    const size_t sizes[] = {1, 4096, FbxLargeBlock::kThreshold - 1, FbxLargeBlock::kThreshold,
                            FbxLargeBlock::kThreshold + 1, 3 * kLargePage + 4097};
    for (size_t bytes : sizes) {
        SCOPED_TRACE(bytes);
        uint8_t* block = static_cast<uint8_t*>(FbxLargeBlock::allocate(bytes));
        ASSERT_NE(block, nullptr);
        if (FbxLargeBlock::mapsOwnBlock(bytes)) {
            EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % kLargePage, 0u);
        }
        std::memset(block, 0x5a, bytes);
        EXPECT_EQ(block[0], 0x5a);
        EXPECT_EQ(block[bytes - 1], 0x5a);
        FbxLargeBlock::release(block, bytes);
    }
    EXPECT_FALSE(FbxLargeBlock::mapsOwnBlock(FbxLargeBlock::kThreshold - 1));
}

TEST(FbxLargeBlock, HoldsBuffersThatGrowAcrossTheThreshold) {
    FbxBuffer<int> values;
    const size_t count = FbxLargeBlock::kThreshold / sizeof(int) * 3 + 7;
    for (size_t i = 0; i < count; ++i) values.push_back(static_cast<int>(i * 2654435761u));
    for (size_t i = 0; i < count; i += 4099) ASSERT_EQ(values[i], static_cast<int>(i * 2654435761u));
    EXPECT_EQ(values.back(), static_cast<int>((count - 1) * 2654435761u));
    FbxBuffer<int> moved = std::move(values);
    EXPECT_EQ(moved.size(), count);
    moved.resize(10);
    moved.shrink_to_fit();
    EXPECT_EQ(moved[9], static_cast<int>(9 * 2654435761u));
}

} // namespace
