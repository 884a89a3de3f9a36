// The budget of what one file may build: its limit by the file's size, the
// floor and the cap; counting up to the limit and not a byte past it; and
// the readers, binary (plain or compressed arrays) and text, refusing what
// would pass it, with the budget's reason.
#include <gtest/gtest.h>

#include "fbxbinaryparser.h"
#include "fbximportbudget.h"
#include "fbxtextparser.h"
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

// One record holding an array of 1,000 doubles, in each form a reader meets.
struct DoublesFile {
    const char* label;
    std::vector<uint8_t> bytes;
    bool text;
};

std::vector<DoublesFile> filesWithDoubles() {
    fbxtest::Record top("Objects");
    top.add("Values", {fbxtest::Value::doubles64(std::vector<double>(1000, 0.25))});
    const std::string text7 = fbxtest::writeText({top}), text6 = fbxtest::writeText({top}, 6);
    return {{"plain", fbxtest::writeBinary({top}, {7400, false}), false},
            {"zlib", fbxtest::writeBinary({top}, {7400, true}), false},
            {"text 7", std::vector<uint8_t>(text7.begin(), text7.end()), true},
            {"text 6", std::vector<uint8_t>(text6.begin(), text6.end()), true}};
}

// Parses with the reader of the file's form, counting against `budget`.
bool parseCounted(const DoublesFile& file, FbxImportBudget& budget, std::string& error) {
    FbxRecord root;
    if (file.text) {
        FbxTextParser parser;
        parser.setBudget(&budget);
        const bool parsed = parser.parse(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size(), root);
        error = parser.error();
        return parsed;
    }
    FbxBinaryParser parser;
    parser.setBudget(&budget);
    const bool parsed = parser.parse(file.bytes.data(), file.bytes.size(), root);
    error = parser.error();
    return parsed;
}

// The array is counted at its size at least once (a text list is gathered
// first, so up to three times), with the records and values around it; a
// budget with room for exactly that reads the file, one a byte shorter
// refuses it with the budget's reason.
TEST(FbxImportBudget, HasTheReadersRefuseWhatWouldPassIt) {
    for (const DoublesFile& file : filesWithDoubles()) {
        SCOPED_TRACE(file.label);
        std::string error;
        FbxImportBudget measured(file.bytes.size());
        ASSERT_TRUE(parseCounted(file, measured, error)) << error;
        const uint64_t needed = measured.taken();
        EXPECT_GE(needed, 8000u);
        EXPECT_LE(needed, file.text ? 3 * 8000u + 4096 : 8000u + 1024);

        FbxImportBudget roomy(file.bytes.size());
        roomy.take(roomy.limit() - needed);
        EXPECT_TRUE(parseCounted(file, roomy, error)) << error;
        EXPECT_EQ(roomy.taken(), roomy.limit());

        FbxImportBudget tight(file.bytes.size());
        tight.take(tight.limit() - needed + 1);
        EXPECT_FALSE(parseCounted(file, tight, error));
        EXPECT_EQ(error.rfind(tight.refusal(), 0), 0u) << error;
    }
}

} // namespace
