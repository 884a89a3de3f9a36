// The budget of what one file may build: its limit by the file's size, the
// floor and the cap; counting up to the limit and not a byte past it; and
// the binary reader refusing an array, plain or compressed, that would pass
// it, with the budget's reason.
#include <gtest/gtest.h>

#include "fbxbinaryparser.h"
#include "fbximportbudget.h"
#include "platform/fbx/fbxtestwriter.h"

namespace {

const uint64_t kMiB = uint64_t(1) << 20;

TEST(FbxImportBudget, AllowsSixtyFourTimesTheFileBetweenTheFloorAndTheCap) {
    const struct {
        uint64_t fileBytes, limit;
    } cases[] = {
        {0, 64 * kMiB},
        {300 * 1024, 64 * kMiB},
        {kMiB, 64 * kMiB},
        {3 * kMiB, 192 * kMiB},
        {40 * kMiB, 2560 * kMiB},
        {64 * kMiB, 4096 * kMiB},
        {5000 * kMiB, 4096 * kMiB},
        {uint64_t(1) << 62, 4096 * kMiB},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileBytes);
        EXPECT_EQ(FbxImportBudget(c.fileBytes).limit(), c.limit);
    }
    EXPECT_EQ(FbxImportBudget().limit(), FbxImportBudget::kCapBytes) << "without a file, the cap";
}

TEST(FbxImportBudget, CountsUpToItsLimitAndRefusesWhatWouldPassIt) {
    FbxImportBudget budget(kMiB);
    EXPECT_TRUE(budget.take(60 * kMiB));
    EXPECT_FALSE(budget.take(4 * kMiB + 1));
    EXPECT_EQ(budget.taken(), 60 * kMiB) << "a refused request counts nothing";
    EXPECT_EQ(budget.refusal(), "its arrays would take 64.0 MiB or more, and a file of 1.0 MiB may build at most 64.0 MiB");
    EXPECT_FALSE(budget.take(UINT64_MAX));
    EXPECT_TRUE(budget.take(4 * kMiB));
    EXPECT_EQ(budget.taken(), budget.limit());
    EXPECT_FALSE(budget.take(1));
    EXPECT_TRUE(budget.take(0));
}

// One record holding an array of 1,000 doubles.
std::vector<uint8_t> fileWithDoubles(bool compressed) {
    fbxtest::Record top("Objects");
    top.add("Values", {fbxtest::Value::doubles64(std::vector<double>(1000, 0.25))});
    return fbxtest::writeBinary({top}, {7400, compressed});
}

TEST(FbxImportBudget, HasTheBinaryReaderRefuseAnArrayThatWouldPassIt) {
    for (bool compressed : {false, true}) {
        SCOPED_TRACE(compressed ? "zlib" : "plain");
        const std::vector<uint8_t> file = fileWithDoubles(compressed);
        FbxImportBudget roomy(file.size());
        roomy.take(roomy.limit() - 8000);
        FbxRecord root;
        FbxBinaryParser parser;
        parser.setBudget(&roomy);
        EXPECT_TRUE(parser.parse(file.data(), file.size(), root)) << parser.error();
        EXPECT_EQ(roomy.taken(), roomy.limit());

        FbxImportBudget tight(file.size());
        tight.take(tight.limit() - 7999);
        parser.setBudget(&tight);
        EXPECT_FALSE(parser.parse(file.data(), file.size(), root));
        EXPECT_EQ(parser.error(), tight.refusal());
    }
}

} // namespace
