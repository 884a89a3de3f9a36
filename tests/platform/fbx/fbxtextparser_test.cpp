// The text reader: the record syntax of FBX 7 text files and refusal of
// malformed text.
#include <gtest/gtest.h>

#include "platform/fbx/fbxvaluesof.h"

#include "fbxtextparser.h"

namespace {

// A new parser is made for each call, so nothing carries over from one text to the next; the error
// text is copied out whenever `why` is given, whether the parse succeeded or not.
bool parses(const std::string& text, FbxRecord& root, std::string* why = nullptr) {
    FbxTextParser parser;
    bool ok = parser.parse(text.data(), text.size(), root);
    if (why) *why = parser.error();
    return ok;
}

// The text covers a comment after the last value, exponent notation (5e2 read as 500), a record
// with a colon and no values, an array whose numbers run past a trailing comma onto the next line,
// and an empty `*0` array.
TEST(FbxTextParser, ReadsRecordsValuesAndArrays) {
    const std::string text =
        "; FBX 7.4.0 project file\n"
        "Objects:  {\n"
        "\tModel: 123456789012, \"Model::Cube\", \"Mesh\" {\n"
        "\t\tProperties70:  {\n"
        "\t\t\tP: \"Lcl Translation\", \"Lcl Translation\", \"\", \"A\",0,-0.5,5e2 ; trailing comment\n"
        "\t\t}\n"
        "\t\tShading: T\n"
        "\t\tEmpty: \n"
        "\t}\n"
        "\tVertices: *6 {\n\t\ta: 1,2.5,-3,\n4,5,6\n\t}\n"
        "\tIndex: *3 {\n\t\ta: 0,1,-3\n\t}\n"
        "\tNone: *0 {\n\t\ta: \n\t}\n"
        "}\n";
    FbxRecord root;
    std::string why;
    ASSERT_TRUE(parses(text, root, &why)) << why;
    ASSERT_EQ(root.children.size(), 1u);
    FbxRecord& objects = root.children[0];
    // Model, Vertices, Index and None, in file order.
    ASSERT_EQ(objects.children.size(), 4u);
    FbxRecord& model = objects.children[0];
    EXPECT_EQ(model.values[0].asInteger(), 123456789012LL);
    EXPECT_EQ(model.values[1].asString(), "Model::Cube");
    const FbxRecord& p = model.child("Properties70")->children[0];
    // Four strings (name, type, empty label, flags) and then the three numbers 0, -0.5 and 500.
    ASSERT_EQ(p.values.size(), 7u);
    EXPECT_EQ(p.values[3].asString(), "A");
    EXPECT_EQ(p.values[5].asReal(), -0.5);
    EXPECT_EQ(p.values[6].asReal(), 500.0);
    EXPECT_EQ(model.childString("Shading"), "T");
    EXPECT_TRUE(model.child("Empty")->values.empty());
    EXPECT_EQ(realsOf(objects.child("Vertices")->values[0]), (std::vector<double>{1, 2.5, -3, 4, 5, 6}));
    EXPECT_EQ(intsOf(objects.child("Index")->values[0]), (std::vector<int>{0, 1, -3}));
    EXPECT_EQ(objects.child("None")->values[0].arraySize(), 0u);
}

// A list is kept at the width its numbers need: ints while all fit 32 bits,
// longs while all are whole, doubles from the first that is not; a list
// that other values follow keeps each number as a value of its own.
TEST(FbxTextParser, GathersListsAtTheWidthTheirNumbersNeed) {
    // One row per list: its text, the kind that the `List:` record's single value must take, and
    // its numbers widened to doubles for comparison.
    const struct {
        const char* list;
        FbxValue::Kind kind;
        std::vector<double> numbers;
    } lists[] = {
        {"1,-2,3", FbxValue::IntArray, {1, -2, 3}},
        {"1,3000000000,-4", FbxValue::LongArray, {1, 3000000000.0, -4}},
        {"-3000000000,1", FbxValue::LongArray, {-3000000000.0, 1}},
        {"1,3000000000,0.5,2", FbxValue::RealArray, {1, 3000000000.0, 0.5, 2}},
        {"1,0.5,3000000000", FbxValue::RealArray, {1, 0.5, 3000000000.0}},
    };
    for (const auto& l : lists) {
        SCOPED_TRACE(l.list);
        FbxRecord root;
        // Each row is read twice: alone as `List:`, where it is gathered into one array, and as
        // `Run:` with a string after it, where every number must stay a scalar value of its own.
        ASSERT_TRUE(parses(std::string("List: ") + l.list + "\nRun: " + l.list + ", \"end\"\n", root));
        FbxValue& list = root.children[0].values.at(0);
        EXPECT_EQ(list.kind(), l.kind);
        EXPECT_EQ(realsOf(list), l.numbers);
        const std::vector<FbxValue>& run = root.children[1].values;
        // One scalar per number plus the trailing "end" string.
        ASSERT_EQ(run.size(), l.numbers.size() + 1);
        for (size_t i = 0; i < l.numbers.size(); ++i) {
            EXPECT_TRUE(run[i].isNumber());
            EXPECT_EQ(run[i].asReal(), l.numbers[i]);
        }
        EXPECT_EQ(run.back().asString(), "end");
    }
}

struct Malformed {
    const char* label;
    const char* text;
};

// Each entry breaks the syntax in one way; its label becomes the name of the test instance, so
// labels must be unique and valid test names.
const Malformed malformed[] = {
    {"UnclosedBrace", "Objects: {\n Model: 1 {\n }\n"},
    {"StrayBrace", "Objects: {\n}\n}\n"},
    {"MissingColon", "Objects {\n}\n"},
    {"UnclosedString", "Model: 1, \"Model::Cube\n"},
    {"ArrayShorterThanCount", "Vertices: *4 {\n a: 1,2,3\n}\n"},
    {"ArrayLongerThanCount", "Vertices: *2 {\n a: 1,2,3\n}\n"},
    {"HugeArrayCount", "Vertices: *99999999999999 {\n a: 1\n}\n"},
    {"NegativeArrayCount", "Vertices: *-1 {\n a: \n}\n"},
    {"ArrayWithoutBlock", "Vertices: *1\n"},
    {"ArrayNotClosed", "Vertices: *1 {\n a: 1\n"},
    {"BadNumber", "Version: 1.2.3\n"},
    {"BadNumberInArray", "Vertices: *2 {\n a: 1,--2\n}\n"},
    {"DanglingComma", "Version: 1,\n"},
    {"ControlCharacter", "Version: \x01\n"},
};

class TextDamage : public ::testing::TestWithParam<Malformed> {};

TEST_P(TextDamage, IsRefused) {
    FbxRecord root;
    std::string why;
    EXPECT_FALSE(parses(GetParam().text, root, &why));
    // A refusal must also come with a reason.
    EXPECT_FALSE(why.empty());
}

INSTANTIATE_TEST_SUITE_P(Fbx, TextDamage, ::testing::ValuesIn(malformed),
                         [](const ::testing::TestParamInfo<Malformed>& info) { return info.param.label; });

// Exactly kMaxDepth levels of nesting are accepted; 100000 levels are refused with a message that
// mentions "deeply".
TEST(FbxTextParser, LimitsNesting) {
    auto nested = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i) text += "L: {\n";
        for (int i = 0; i < depth; ++i) text += "}\n";
        return text;
    };
    FbxRecord root;
    EXPECT_TRUE(parses(nested(FbxTextParser::kMaxDepth), root));
    std::string why;
    EXPECT_FALSE(parses(nested(100000), root, &why));
    EXPECT_NE(why.find("deeply"), std::string::npos) << why;
}

TEST(FbxTextParser, RecognisesTextFiles) {
    // A UTF-8 byte order mark, a comment and a blank line may come before the first record; markup
    // and empty input are not text.
    const std::string fbx = "\xEF\xBB\xBF; comment\n\nFBXHeaderExtension:  {\n}\n";
    EXPECT_TRUE(FbxTextParser::looksLikeText(fbx.data(), fbx.size()));
    const std::string other = "<xml>";
    EXPECT_FALSE(FbxTextParser::looksLikeText(other.data(), other.size()));
    EXPECT_FALSE(FbxTextParser::looksLikeText("", 0));
}

} // namespace
