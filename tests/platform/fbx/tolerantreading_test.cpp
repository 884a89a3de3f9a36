// What exporters write besides the scene: byte arrays, list ends other
// readers accept, empty values, infinite and not-a-number spellings, links
// of other kinds, and whole sections the import never reads. None of these
// may cost the file, while damage to what the import reads still does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "fbxbinaryparser.h"
#include "fbxsdk.h"
#include "fbxtextparser.h"
#include "platform/fbx/fbxtestwriter.h"
#include "platform/fbx/sdkfixture.h"

using fbxtest::Record;
using fbxtest::SceneRecords;
using fbxtest::Value;

namespace {

// Lets EXPECT_EQ compare all three components at once and print them all when they differ.
std::vector<double> components(const fbxDouble3& v) { return {v[0], v[1], v[2]}; }

// Tests compare imports through tree(), so a change in any counted part of the scene shows up as a
// string mismatch.
class Tolerance : public SdkFixture {
protected:

    // The imported tree as text: name, kind code, control points, materials
    // and their diffuse textures, children; enough to tell two imports apart.
    std::string tree() {
        // Top-level nodes are joined with no separator, so two of them read "A(...)Empty()" as in
        // the 6.x tests.
        std::string out;
        for (int i = 0; i < scene->GetRootNode()->GetChildCount(); ++i) out += tree(scene->GetRootNode()->GetChild(i));
        return out;
    }
    std::string tree(KFbxNode* node) {
        std::string out = std::string(node->GetName()) + "(";
        // The kind code is the attribute type as a number; a node without an attribute adds
        // nothing, which is why the child of the box renders as "Child()".
        if (node->GetNodeAttribute()) out += std::to_string(node->GetNodeAttribute()->GetAttributeType());
        if (KFbxMesh* mesh = node->GetMesh())
            out += " points " + std::to_string(mesh->GetControlPointsCount()) + " polygons " +
                   std::to_string(mesh->GetPolygonCount());
        // Only textures linked to each material's diffuse property are listed; textures on other
        // properties leave the string unchanged.
        for (int i = 0; i < node->GetMaterialCount(); ++i) {
            out += " material " + std::string(node->GetMaterial(i)->GetName());
            KFbxProperty diffuse = node->GetMaterial(i)->FindProperty(KFbxSurfaceMaterial::sDiffuse);
            for (int j = 0; j < diffuse.GetSrcObjectCount(KFbxTexture::ClassId); ++j)
                out += " texture " + std::string(diffuse.GetSrcObject<KFbxTexture>(j)->GetRelativeFileName());
        }
        // Children follow their parent's details inside its parentheses, each after a space,
        // recursively.
        for (int i = 0; i < node->GetChildCount(); ++i) out += " " + tree(node->GetChild(i));
        return out + ")";
    }
};

// The scene every test in this file expects back: a node at (1,2,3) under the root holding a
// one-triangle mesh, a material with a texture on its diffuse colour, and a child of kind "Null".
SceneRecords texturedBox() {
    SceneRecords s;
    const double t[3] = {1, 2, 3};
    int64_t box = s.addNode("Box", 0, t);
    s.addMesh(box, {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, -3});
    s.addTexture(s.addMaterial(box, "Paint"), "DiffuseColor", "paint.png");
    s.addNode("Child", box, nullptr, nullptr, nullptr, "Null");
    return s;
}

// Depth-first, pre-order: a record is checked before its children, so the first record of that
// name in file order wins; nullptr if there is none.
Record* findRecord(std::vector<Record>& records, const std::string& name) {
    for (Record& r : records) {
        if (r.name == name) return &r;
        if (Record* found = findRecord(r.children, name)) return found;
    }
    return nullptr;
}

// Read as: attribute code 4, then 3 control points (nine coordinates) and 1 polygon (the indices
// 0, 1, -3), the material with its texture, then the child.
const char kBoxTree[] = "Box(4 points 3 polygons 1 material Paint texture paint.png Child())";

TEST_F(Tolerance, PassesOverByteArraysInBinaryFiles) {
    // The same byte arrays must be passed over whether the record data is written plain or
    // zlib-compressed.
    for (bool compressed : {false, true}) {
        std::vector<Record> file = texturedBox().records();
        const std::vector<uint8_t> picture(3000, 0x5a);
        // A thumbnail at the top level and a byte array among a node's values.
        file.insert(file.begin() + 1, Record("Thumbnail", {Value::byteArray(picture)}));
        // Appended after the values the writer already gives the Model record.
        findRecord(file, "Model")->values.push_back(Value::byteArray(picture));
        ASSERT_TRUE(import(fbxtest::writeBinary(file, {7400, compressed}))) << importer->GetLastErrorString();
        EXPECT_EQ(tree(), kBoxTree) << (compressed ? "zlib" : "plain");

        // Read whole, a byte array keeps its place among the values.
        std::vector<uint8_t> bytes = fbxtest::writeBinary(file, {7500, compressed});
        FbxBinaryParser parser;
        FbxRecord root;
        ASSERT_TRUE(parser.parse(bytes.data(), bytes.size(), root)) << parser.error();
        const FbxRecord& model = *root.child("Objects")->child("Model");
        // The three values the writer gives Model plus the byte array: the array is kept as a
        // Skipped value at index 3, not dropped.
        ASSERT_EQ(model.values.size(), 4u);
        EXPECT_EQ(model.values[3].kind(), FbxValue::Skipped);
        EXPECT_EQ(root.child("Thumbnail")->values[0].kind(), FbxValue::Skipped);
    }
}

// Ways a child list may end in files that other readers load.
struct ListEnd {
    const char* label;
    // Written in place of the writer's own end of a child list; the byte sequences are meant for
    // the 32-bit headers that version 7400 writes.
    std::vector<uint8_t> bytes;  // for 32-bit headers
};

const ListEnd listEnds[] = {
    {"NullRecordThenPadding", std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 7, 7, 7, 7}},
    {"ZeroEndOffsetAlone", std::vector<uint8_t>{0, 0, 0, 0, 9, 9, 9, 9, 9, 9, 9, 9, 9}},
    {"ParentsEnd", std::vector<uint8_t>{}},
    {"ShortZeroPadding", std::vector<uint8_t>{0, 0, 0, 0, 0}},
};

class ListEnds : public Tolerance, public ::testing::WithParamInterface<ListEnd> {};

TEST_P(ListEnds, AreAccepted) {
    // Each of the three records is closed in the odd way in turn, at section, geometry and node
    // level, and each time the import must give the same tree.
    for (const char* closed : {"Objects", "Geometry", "Model"}) {
        std::vector<Record> file = texturedBox().records();
        Record* record = findRecord(file, closed);
        record->customListEnd = true;
        record->listEnd = GetParam().bytes;
        ASSERT_TRUE(import(fbxtest::writeBinary(file, {7400, false}))) << closed << ": " << importer->GetLastErrorString();
        EXPECT_EQ(tree(), kBoxTree) << closed;
    }
}

// Test names take the label, so each list ending shows up as its own case.
INSTANTIATE_TEST_SUITE_P(Fbx, ListEnds, ::testing::ValuesIn(listEnds),
                         [](const ::testing::TestParamInfo<ListEnd>& info) { return info.param.label; });

// The text parser must keep reading past empty entries, trailing commas and the many spellings
// exporters use for infinity and not-a-number.
TEST_F(Tolerance, ReadsEmptyValuesAndSpecialNumbersInText) {
    const std::string text =
        "Creator: , \"an exporter\"\n"
        "Content: ,\n \"aGVsbG8=\", \"d29ybGQ=\"\n"
        "Gaps: 1,,2\n"
        "Specials: \"x\", inf, -inf, nan, -nan, 1.#INF, -1.#INF, 1.#IND, -1.#IND, 1.#QNAN, 1.#SNAN, -nan(ind), "
        "1.#INF00, 1e999, infinity\n"
        "Array: *3 {\n a: 1.#INF,-1.#IND,nan\n}\n"
        "Last: T,\n"
        "After: 1\n";
    FbxTextParser parser;
    FbxRecord root;
    ASSERT_TRUE(parser.parse(text.data(), text.size(), root)) << parser.error();
    // The empty first entry before the comma is dropped, leaving one value.
    ASSERT_EQ(root.child("Creator")->values.size(), 1u);
    EXPECT_EQ(root.child("Creator")->values[0].asString(), "an exporter");
    // A line ending in a comma continues on the next line, so both strings belong to Content.
    ASSERT_EQ(root.child("Content")->values.size(), 2u);
    EXPECT_EQ(root.child("Content")->values[1].asString(), "d29ybGQ=");
    // The empty entry between the commas is passed over: two numbers, one array.
    EXPECT_EQ(root.child("Gaps")->values[0].arraySize(), 2u);
    const std::vector<FbxValue>& specials = root.child("Specials")->values;
    const double inf = INFINITY;
    // One expected value per spelling after the leading "x", in order; "1e999" overflows to
    // infinity, and every NaN spelling, signed or not, reads as NaN.
    const double expected[] = {inf, -inf, NAN, NAN, inf, -inf, NAN, NAN, NAN, NAN, NAN, inf, inf, inf};
    // 14 special numbers plus the string "x" make 15 values.
    ASSERT_EQ(specials.size(), 1u + sizeof(expected) / sizeof(expected[0]));
    for (size_t i = 0; i < sizeof(expected) / sizeof(expected[0]); ++i) {
        const FbxValue& v = specials[i + 1];
        ASSERT_EQ(v.kind(), FbxValue::Real) << "value " << i;
        // NaN never compares equal, even to itself, so NaN cases only check isnan.
        if (std::isnan(expected[i]))
            EXPECT_TRUE(std::isnan(v.asReal())) << "value " << i;
        else
            EXPECT_EQ(v.asReal(), expected[i]) << "value " << i;
    }
    // Special spellings must also read inside a counted array: 1.#INF is infinity, -1.#IND and nan
    // are NaN.
    FbxBuffer<double> array = root.child("Array")->values[0].takeReals();
    ASSERT_EQ(array.size(), 3u);
    EXPECT_EQ(array[0], inf);
    EXPECT_TRUE(std::isnan(array[1]) && std::isnan(array[2]));
    // The trailing comma after T must not swallow the next line's record.
    EXPECT_EQ(root.child("Last")->values[0].asString(), "T");
    EXPECT_EQ(root.child("After")->values[0].asInteger(), 1);
}

// Links of every kind the file may hold, and records that are no links.
TEST_F(Tolerance, PassesOverLinksTheImportDoesNotUse) {
    SceneRecords s = texturedBox();
    std::vector<Record> file = s.records();
    Record& links = *findRecord(file, "Connections");
    // Links between properties and objects in every combination, a link to an id no object has, a
    // link with one integer, one with no values at all, and a record that is no link; the tree
    // must stay kBoxTree.
    links.add("C", {Value::s("PP"), Value::l(1000), Value::s("Lcl Translation"), Value::l(1001), Value::s("Visibility")});
    links.add("C", {Value::s("PO"), Value::l(1000), Value::s("Lcl Rotation"), Value::l(1001)});
    links.add("C", {Value::s("OP"), Value::l(1000), Value::l(1001), Value::s("Lcl Translation")});
    links.add("C", {Value::s("OO"), Value::l(424242), Value::l(1000)});  // no such object
    links.add("C", {Value::i(5)});
    links.add("C");
    links.add("Comment", {Value::s("not a link")});
    for (bool binary : {false, true}) {
        // The lambda turns the text form into bytes so both branches give the same type to
        // import().
        std::vector<uint8_t> bytes = binary ? fbxtest::writeBinary(file, {7400, true}) : [&] {
            std::string t = fbxtest::writeText(file);
            return std::vector<uint8_t>(t.begin(), t.end());
        }();
        ASSERT_TRUE(import(bytes)) << importer->GetLastErrorString();
        EXPECT_EQ(tree(), kBoxTree);
    }
}

// Whole sections the import does not read may hold anything, even damage.
TEST_F(Tolerance, PassesOverSectionsTheImportDoesNotRead) {
    std::vector<Record> file = texturedBox().records();
    Record takes("Takes");
    // A Takes section at the top level and a Video object inside Objects, neither of which the
    // import reads.
    takes.add("Take", {Value::s("Take 001")}).add("KeyTime", {Value::doubles64({1, 2, 3})});
    file.push_back(takes);
    Record video("Video", {Value::l(77), Value::name("Video", "paint"), Value::s("Clip")});
    video.add("Content", {Value::byteArray(std::vector<uint8_t>(500, 1))});
    findRecord(file, "Objects")->children.push_back(video);
    std::vector<uint8_t> bytes = fbxtest::writeBinary(file, {7400, false});
    // An unknown value type inside the skipped section.
    const std::string key = "KeyTime";
    // std::search finds the first "KeyTime"; the byte right after the name is the type code of its
    // first value, overwritten with 'Q', which is no known type code.
    auto at = std::search(bytes.begin(), bytes.end(), key.begin(), key.end()) + static_cast<long>(key.size());
    *at = 'Q';
    ASSERT_TRUE(import(bytes)) << importer->GetLastErrorString();
    EXPECT_EQ(tree(), kBoxTree);
    // The same damage in what the import reads costs the file.
    const std::string vertices = "Vertices";
    // The same damage to the first "Vertices" hits the mesh the import needs, so the file must now
    // be refused with that exact message; the KeyTime damage is still in the bytes.
    auto v = std::search(bytes.begin(), bytes.end(), vertices.begin(), vertices.end()) + static_cast<long>(vertices.size());
    *v = 'Q';
    EXPECT_FALSE(import(bytes));
    EXPECT_STREQ(importer->GetLastErrorString(), "unknown value type");

    // In text, the values under Takes are garbage that must be passed over, but braces still have
    // to balance.
    std::string text = fbxtest::writeText(texturedBox().records()) +
                       "Takes: {\n Take: \"T\" {\n KeyTime: *2 {\n a: 1.2.3,{x}\n }\n Weird: 1..2, @@, *\n }\n}\n";
    ASSERT_TRUE(import(text)) << importer->GetLastErrorString();
    EXPECT_EQ(tree(), kBoxTree);
    // An opened block that never closes leaves the file ending inside a record.
    EXPECT_FALSE(import(text + "Takes: {\n"));  // a file cut short is still refused
}

// A 6.x text file as exporters of that time wrote it.
TEST_F(Tolerance, ReadsAnFbx6FileWithItsNodesMeshesMaterialsAndTextures) {
    // The path is relative, so this test only finds its data when run from a directory that is a
    // sibling of tests.
    ASSERT_TRUE(importer->Initialize("../tests/data/fbx/legacy6.fbx") && importer->Import(scene))
        << importer->GetLastErrorString();
    // The lamp's second parent is dropped; the unlinked camera is in no tree.
    EXPECT_EQ(tree(), "Tetra(4 points 4 polygons 4 material Stone texture stone.png "
                      "Leaf(4 points 3 polygons 1 material Wood texture wood.png Bone(3)))"
                      "Lamp(10)");
    KFbxNode* tetra = scene->GetRootNode()->GetChild(0);
    EXPECT_EQ(components(tetra->LclTranslation.Get()), (std::vector<double>{0, 0, 5}));
    EXPECT_EQ(components(tetra->LclRotation.Get()), (std::vector<double>{0, 0, 90}));
    EXPECT_EQ(components(tetra->LclScaling.Get()), (std::vector<double>{2, 2, 2}));
    KFbxMesh* mesh = tetra->GetMesh();
    EXPECT_EQ(mesh->GetControlPoints()[3][2], 1.0);
    // Corner 2 of polygon 3 must be control point 3.
    EXPECT_EQ(mesh->GetPolygonVertex(3, 2), 3);
    KFbxLayer* layer = mesh->GetLayer(0);
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(layer->GetNormals(), nullptr);
    EXPECT_EQ(layer->GetNormals()->GetMappingMode(), KFbxLayerElement::eBY_CONTROL_POINT);
    EXPECT_EQ(layer->GetNormals()->GetDirectArray().GetCount(), 4);
    const KFbxLayerElementUV* uvs = layer->GetUVs(KFbxLayerElement::eDIFFUSE_TEXTURES);
    ASSERT_NE(uvs, nullptr);
    EXPECT_EQ(uvs->GetIndexArray().GetCount(), 12);
    EXPECT_EQ(uvs->GetDirectArray().GetAt(2)[1], 1.0);
    // The first child of Tetra, that is Leaf, keeps its own local translation.
    EXPECT_EQ(components(scene->GetRootNode()->GetChild(0)->GetChild(0)->LclTranslation.Get()), (std::vector<double>{1, 0, 0}));
}

// Elements of a mesh that has no Layer record stand in the layer of their index.
TEST_F(Tolerance, PutsElementsInTheLayerOfTheirIndexWhenNoLayerNamesThem) {
    // The mesh carries layer elements with indices 0 and 1 but no Layer record naming them.
    SceneRecords s;
    Record& mesh = s.addMesh(s.addNode("M", 0), {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, -3});
    fbxtest::addLayerElement(mesh, "LayerElementNormal", 0, "ByPolygonVertex", "Direct", {0, 0, 1, 0, 0, 1, 0, 0, 1});
    fbxtest::addLayerElement(mesh, "LayerElementUV", 0, "ByVertice", "Direct", {0, 0, 1, 0, 0, 1});
    fbxtest::addLayerElement(mesh, "LayerElementUV", 1, "ByVertice", "Direct", {0.5, 0.5, 0.5, 0.5, 0.5, 0.5});
    ASSERT_TRUE(import(fbxtest::writeText(s.records()))) << importer->GetLastErrorString();
    KFbxMesh* m = scene->GetRootNode()->GetChild(0)->GetMesh();
    // Two layers, because the highest element index is 1; the normal with index 0 goes to layer 0
    // only.
    ASSERT_EQ(m->GetLayerCount(), 2);
    ASSERT_NE(m->GetLayer(0)->GetNormals(), nullptr);
    EXPECT_EQ(m->GetLayer(1)->GetNormals(), nullptr);
    ASSERT_NE(m->GetLayer(1)->GetUVs(KFbxLayerElement::eDIFFUSE_TEXTURES), nullptr);
    EXPECT_EQ(m->GetLayer(1)->GetUVs(KFbxLayerElement::eDIFFUSE_TEXTURES)->GetDirectArray().GetAt(0)[0], 0.5);
    // Layer 0's UVs are (0,0), (1,0), (0,1), so entry 1 has u = 1.0, while layer 1 got the all-0.5
    // element.
    EXPECT_EQ(m->GetLayer(0)->GetUVs(KFbxLayerElement::eDIFFUSE_TEXTURES)->GetDirectArray().GetAt(1)[0], 1.0);
}

// A 6.x mesh node whose geometry is an object of its own, linked by name.
TEST_F(Tolerance, GivesAnFbx6MeshNodeWithoutGeometryTheLinkedOne) {
    // Model A has an empty body and gets geometry only through the OO link from Geometry::G;
    // Model::Scene as a target puts A and Empty under the root.
    const std::string text =
        "; FBX 6.1.0 project file\nObjects:  {\n"
        "\tModel: \"Model::A\", \"Mesh\" {\n\t}\n"
        "\tModel: \"Model::Empty\", \"Mesh\" {\n\t}\n"
        "\tGeometry: \"Geometry::G\", \"Mesh\" {\n\t\tVertices: 0,0,0,1,0,0,0,1,0\n\t\tPolygonVertexIndex: 0,1,-3\n\t}\n}\n"
        "Connections:  {\n\tConnect: \"OO\", \"Model::A\", \"Model::Scene\"\n"
        "\tConnect: \"OO\", \"Model::Empty\", \"Model::Scene\"\n"
        "\tConnect: \"OO\", \"Geometry::G\", \"Model::A\"\n}\n";
    ASSERT_TRUE(import(text)) << importer->GetLastErrorString();
    // A takes the linked triangle; Empty, with no link, stays a node with no attribute.
    EXPECT_EQ(tree(), "A(4 points 3 polygons 1)Empty()");
}

TEST_F(Tolerance, NamesADamagedBinaryHeader) {
    std::vector<uint8_t> bytes = fbxtest::writeBinary(texturedBox().records(), {7400, false});
    // Every zero byte becomes a space, so the header no longer matches and the error must name the
    // header rather than some later record.
    for (uint8_t& b : bytes)
        if (b == 0) b = ' ';  // as a text-mode copy leaves a file
    EXPECT_FALSE(import(bytes));
    EXPECT_STREQ(importer->GetLastErrorString(), "binary FBX header is damaged");
}

} // namespace
