// The budget of what one file may build: its limit by the file's size, the
// floor and the cap; counting up to the limit and not a byte past it; and
// the readers, binary (plain or compressed arrays, scalar values) and text,
// refusing what would pass it, with the budget's reason.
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

// A file in one form a reader meets, and what reading it must count at
// least (what it keeps) and at most.
struct CountedFile {
    std::string label;
    std::vector<uint8_t> bytes;
    bool text;
    uint64_t least, most;
};

std::vector<uint8_t> bytesOf(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// One record holding an array of 1,000 doubles: counted at its size at
// least once (a text list is gathered first, so up to three times). One
// holding 1,000 scalar booleans, followed by a string or not: each a value of
// its own, or (a 6.x run alone) one array.
std::vector<CountedFile> countedFiles() {
    fbxtest::Record doubles("Objects");
    doubles.add("Values", {fbxtest::Value::doubles64(std::vector<double>(1000, 0.25))});
    fbxtest::Record run("Objects"), runThenString("Objects");
    run.add("Flags", {fbxtest::Value::booleans(std::vector<uint8_t>(1000, 1))});
    runThenString.add("Flags", {fbxtest::Value::booleans(std::vector<uint8_t>(1000, 1)), fbxtest::Value::s("end")});
    const uint64_t array = 8000, values = 1000 * sizeof(FbxValue);
    return {
        {"doubles, plain", fbxtest::writeBinary({doubles}, {7400, false}), false, array, array + 1024},
        {"doubles, zlib", fbxtest::writeBinary({doubles}, {7400, true}), false, array, array + 1024},
        {"doubles, text 7", bytesOf(fbxtest::writeText({doubles})), true, array, 3 * array + 4096},
        {"doubles, text 6", bytesOf(fbxtest::writeText({doubles}, 6)), true, array, 3 * array + 4096},
        {"booleans, binary 7.4", fbxtest::writeBinary({run}, {7400, true}), false, values, values + 1024},
        {"booleans, binary 6.1", fbxtest::writeBinary({run}, {6100, false}), false, 4000, 4000 + 1024},
        {"booleans then a string, binary 6.1", fbxtest::writeBinary({runThenString}, {6100, false}), false, values,
         4000 + values + 1024},
        {"booleans then a string, text 6", bytesOf(fbxtest::writeText({runThenString}, 6)), true, values,
         3 * 4000 + 3 * values + 4096},
    };
}

// Parses with the reader of the file's form, counting against `budget`.
bool parseCounted(const CountedFile& file, FbxImportBudget& budget, std::string& error) {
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

// Every array and value kept is counted, with the records around them; a
// budget with room for exactly that reads the file, one a byte shorter
// refuses it with the budget's reason.
TEST(FbxImportBudget, HasTheReadersRefuseWhatWouldPassIt) {
    for (const CountedFile& file : countedFiles()) {
        SCOPED_TRACE(file.label);
        std::string error;
        FbxImportBudget measured(file.bytes.size());
        ASSERT_TRUE(parseCounted(file, measured, error)) << error;
        const uint64_t needed = measured.taken();
        EXPECT_GE(needed, file.least);
        EXPECT_LE(needed, file.most);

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
