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

TEST(FbxImportBudget, AllowsItsBytesAFileByteBetweenTheFloorAndTheCap) {
    const uint64_t binary = FbxImportBudget::kBinaryBytesPerFileByte, text = FbxImportBudget::kTextBytesPerFileByte;
    const struct {
        uint64_t fileBytes;
        FbxImportBudget::Encoding encoding;
        uint64_t limit;
    } cases[] = {
        {0, FbxImportBudget::Binary, 64 * kMiB},
        {300 * 1024, FbxImportBudget::Binary, 64 * kMiB},
        {kMiB, FbxImportBudget::Binary, 64 * kMiB},
        {3 * kMiB, FbxImportBudget::Binary, 3 * binary * kMiB},
        {40 * kMiB, FbxImportBudget::Binary, 40 * binary * kMiB},
        {4096 / binary * kMiB + kMiB, FbxImportBudget::Binary, 4096 * kMiB},
        {5000 * kMiB, FbxImportBudget::Binary, 4096 * kMiB},
        {uint64_t(1) << 62, FbxImportBudget::Binary, 4096 * kMiB},
        {3 * kMiB, FbxImportBudget::Text, 64 * kMiB},
        {10 * kMiB, FbxImportBudget::Text, 10 * text * kMiB},
        {40 * kMiB, FbxImportBudget::Text, 40 * text * kMiB},
        {uint64_t(1) << 62, FbxImportBudget::Text, 4096 * kMiB},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.fileBytes) + (c.encoding == FbxImportBudget::Text ? " text" : " binary"));
        EXPECT_EQ(FbxImportBudget(c.fileBytes, c.encoding).limit(), c.limit);
    }
    EXPECT_LT(text, binary) << "text holds no compressed arrays";
    EXPECT_EQ(FbxImportBudget().limit(), FbxImportBudget::kCapBytes) << "without a file, the cap";
}

// The refusal names what was counted, kind by kind, with the request that
// did not fit added to its kind.
TEST(FbxImportBudget, CountsUpToItsLimitAndRefusesWhatWouldPassIt) {
    FbxImportBudget budget(kMiB, FbxImportBudget::Binary);
    EXPECT_TRUE(budget.take(40 * kMiB, FbxImportBudget::Records));
    EXPECT_TRUE(budget.take(12 * kMiB, FbxImportBudget::Strings));
    EXPECT_TRUE(budget.take(8 * kMiB, FbxImportBudget::SceneObjects));
    EXPECT_FALSE(budget.take(4 * kMiB + 1, FbxImportBudget::Models));
    EXPECT_EQ(budget.taken(), 60 * kMiB) << "a refused request counts nothing";
    EXPECT_EQ(budget.taken(FbxImportBudget::Models), 0u);
    EXPECT_EQ(budget.refusal(),
              "it would build 64.0 MiB or more (records 40.0 MiB, strings 12.0 MiB, scene objects 8.0 MiB, Models "
              "4.0 MiB), and a binary file of 1.0 MiB may build at most 64.0 MiB");
    EXPECT_FALSE(budget.take(UINT64_MAX, FbxImportBudget::Arrays));
    EXPECT_TRUE(budget.take(4 * kMiB, FbxImportBudget::Arrays));
    EXPECT_EQ(budget.taken(), budget.limit());
    EXPECT_EQ(budget.taken(FbxImportBudget::Arrays), 4 * kMiB);
    EXPECT_FALSE(budget.take(1, FbxImportBudget::Records));
    EXPECT_TRUE(budget.take(0, FbxImportBudget::Records));

    FbxImportBudget text(10 * kMiB, FbxImportBudget::Text);
    EXPECT_FALSE(text.take(UINT64_MAX, FbxImportBudget::Arrays));
    EXPECT_NE(text.refusal().find("and a text file of 10.0 MiB may build at most"), std::string::npos) << text.refusal();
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
        const FbxImportBudget::Encoding encoding = file.text ? FbxImportBudget::Text : FbxImportBudget::Binary;
        FbxImportBudget measured(file.bytes.size(), encoding);
        ASSERT_TRUE(parseCounted(file, measured, error)) << error;
        const uint64_t needed = measured.taken();
        EXPECT_GE(needed, file.least);
        EXPECT_LE(needed, file.most);

        FbxImportBudget roomy(file.bytes.size(), encoding);
        roomy.take(roomy.limit() - needed, FbxImportBudget::Records);
        EXPECT_TRUE(parseCounted(file, roomy, error)) << error;
        EXPECT_EQ(roomy.taken(), roomy.limit());

        FbxImportBudget tight(file.bytes.size(), encoding);
        tight.take(tight.limit() - needed + 1, FbxImportBudget::Records);
        EXPECT_FALSE(parseCounted(file, tight, error));
        EXPECT_EQ(error.rfind(tight.refusal(), 0), 0u) << error;
    }
}

} // namespace
