// The text reader: the record syntax of FBX 7 text files and refusal of
// malformed text.
#include <gtest/gtest.h>

#include "platform/fbx/fbxvaluesof.h"

#include "fbxtextparser.h"

namespace {

bool parses(const std::string& text, FbxRecord& root, std::string* why = nullptr) {
    FbxTextParser parser;
    bool ok = parser.parse(text.data(), text.size(), root);
    if (why) *why = parser.error();
    return ok;
}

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
    ASSERT_EQ(objects.children.size(), 4u);
    FbxRecord& model = objects.children[0];
    EXPECT_EQ(model.values[0].asInteger(), 123456789012LL);
    EXPECT_EQ(model.values[1].asString(), "Model::Cube");
    const FbxRecord& p = model.child("Properties70")->children[0];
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

struct Malformed {
    const char* label;
    const char* text;
};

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
    EXPECT_FALSE(why.empty());
}

INSTANTIATE_TEST_SUITE_P(Fbx, TextDamage, ::testing::ValuesIn(malformed),
                         [](const ::testing::TestParamInfo<Malformed>& info) { return info.param.label; });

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
    const std::string fbx = "\xEF\xBB\xBF; comment\n\nFBXHeaderExtension:  {\n}\n";
    EXPECT_TRUE(FbxTextParser::looksLikeText(fbx.data(), fbx.size()));
    const std::string other = "<xml>";
    EXPECT_FALSE(FbxTextParser::looksLikeText(other.data(), other.size()));
    EXPECT_FALSE(FbxTextParser::looksLikeText("", 0));
}

} // namespace
