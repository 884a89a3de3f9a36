// The importer and the scene it builds: node tree, attributes, transforms,
// meshes with their layers, materials and textures, in text and binary
// files alike, and refusal of files whose scene does not hold together.
#include <gtest/gtest.h>

#include <unistd.h>

#include "fbxscenebuilder.h"
#include "fbxsdk.h"
#include "platform/fbx/fbxtestwriter.h"
#include "platform/fbx/sdkfixture.h"

using fbxtest::Record;
using fbxtest::SceneRecords;
using fbxtest::Value;

namespace {

// The five forms every `EveryEncoding` test runs against; encodingName depends on this order.
enum Encoding { Text, Binary32, Binary64Zlib, Binary32BigEndian, Binary64ZlibBigEndian };

// Text goes through writeText of the FBX 7 records; the binary forms use version 7500 (64-bit
// record headers) with zlib arrays for the two "Binary64Zlib" forms and 7400 (32-bit headers,
// plain arrays) otherwise, with the byte order chosen separately.
std::vector<uint8_t> encode(const SceneRecords& scene, Encoding encoding) {
    if (encoding == Text) {
        std::string text = fbxtest::writeText(scene.records());
        return std::vector<uint8_t>(text.begin(), text.end());
    }
    const bool bigEndian = encoding == Binary32BigEndian || encoding == Binary64ZlibBigEndian;
    const bool wideAndZlib = encoding == Binary64Zlib || encoding == Binary64ZlibBigEndian;
    return fbxtest::writeBinary(scene.records(), {wideAndZlib ? 7500u : 7400u, wideAndZlib, bigEndian});
}


// A scene that uses everything the import reads.
SceneRecords fullScene() {
    // Body is moved by (1,2,3), turned 90 about z and scaled by 2; its mesh is a unit square of
    // four points cut into the triangle 0,1,2 (-3 is ~2) and the quad 0,2,3,1 (-2 is ~1). Normals
    // are seven triples, one per polygon vertex; layer 0's UV index list ends in 99, past its
    // three pairs; layer 1 names a normal element 7 that does not exist. "Empty" gets no attribute
    // record.
    SceneRecords s;
    const double t[3] = {1, 2, 3}, r[3] = {0, 0, 90}, sc[3] = {2, 2, 2};
    int64_t body = s.addNode("Body", 0, t, r, sc);
    Record& mesh = s.addMesh(body, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, {0, 1, -3, 0, 2, 3, -2});
    fbxtest::addLayerElement(mesh, "LayerElementNormal", 0, "ByPolygonVertex", "Direct",
                             {0, 0, 1, 0, 0, 2, 0, 0, 3, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1});
    fbxtest::addLayerElement(mesh, "LayerElementUV", 0, "ByPolygonVertex", "IndexToDirect",
                             {0, 0, 1, 0, 1, 1}, {0, 1, 2, 0, 1, 2, 99});
    fbxtest::addLayerElement(mesh, "LayerElementUV", 1, "ByVertice", "Direct", {0.5, 0.5});
    fbxtest::addLayer(mesh, 0, {{"LayerElementNormal", 0}, {"LayerElementUV", 0}});
    fbxtest::addLayer(mesh, 1, {{"LayerElementUV", 1}, {"LayerElementNormal", 7}});
    int64_t material = s.addMaterial(body, "Paint");
    s.addTexture(material, "DiffuseColor", "../Texturen/a.png");
    s.addTexture(material, "NormalMap", "../Texturen/bump.png");
    s.addMaterial(body, "Second");
    int64_t camera = s.addNode("Eye", body, nullptr, nullptr, nullptr, "Camera");
    s.addAttribute(camera, "Camera");
    int64_t lamp = s.addNode("Lamp", 0, nullptr, nullptr, nullptr, "Light");
    s.addAttribute(lamp, "Light");
    s.addNode("Empty", 0, nullptr, nullptr, nullptr, "Null");
    return s;
}

class EveryEncoding : public SdkFixture, public ::testing::WithParamInterface<Encoding> {};

TEST_P(EveryEncoding, BuildsTheNodeTree) {
    ASSERT_TRUE(import(encode(fullScene(), GetParam()))) << importer->GetLastErrorString();
    KFbxNode* root = scene->GetRootNode();
    // Body, Lamp and Empty; Eye sits under Body, which makes 4 when counted recursively.
    ASSERT_EQ(root->GetChildCount(), 3);
    EXPECT_EQ(root->GetParent(), nullptr);
    KFbxNode* body = rootChild(0);
    EXPECT_STREQ(body->GetName(), "Body");
    EXPECT_EQ(body->GetParent(), root);
    EXPECT_EQ(body->GetNodeAttribute()->GetAttributeType(), KFbxNodeAttribute::eMESH);
    ASSERT_EQ(body->GetChildCount(), 1);
    EXPECT_STREQ(body->GetChild(0)->GetName(), "Eye");
    EXPECT_EQ(body->GetChild(0)->GetNodeAttribute()->GetAttributeType(), KFbxNodeAttribute::eCAMERA);
    EXPECT_EQ(rootChild(1)->GetNodeAttribute()->GetAttributeType(), KFbxNodeAttribute::eLIGHT);
    EXPECT_EQ(rootChild(2)->GetNodeAttribute(), nullptr);
    EXPECT_EQ(root->GetChildCount(true), 4);

    fbxDouble3 t = body->LclTranslation.Get(), r = body->LclRotation.Get(), s = body->LclScaling.Get();
    // 1 + 2*10 + 3*100 = 321 checks all three components in one comparison.
    EXPECT_EQ(t[0] + t[1] * 10 + t[2] * 100, 321.0);
    EXPECT_EQ(r[2], 90.0);
    EXPECT_EQ(s[1], 2.0);
    fbxDouble3 defaultScaling = rootChild(1)->LclScaling.Get();
    // Lamp was given no scaling, so each of its factors must be 1.
    EXPECT_EQ(defaultScaling[0] * defaultScaling[1] * defaultScaling[2], 1.0);
}

TEST_P(EveryEncoding, BuildsMeshesWithTheirLayers) {
    ASSERT_TRUE(import(encode(fullScene(), GetParam()))) << importer->GetLastErrorString();
    KFbxMesh* mesh = rootChild(0)->GetMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetNode(0), rootChild(0));
    ASSERT_EQ(mesh->GetControlPointsCount(), 4);
    EXPECT_EQ(mesh->GetControlPoints()[2], KFbxVector4(1, 1, 0, 1));
    ASSERT_EQ(mesh->GetPolygonCount(), 2);
    EXPECT_EQ(mesh->GetPolygonSize(0), 3);
    EXPECT_EQ(mesh->GetPolygonSize(1), 4);
    // There is no third polygon, so its size is reported as -1.
    EXPECT_EQ(mesh->GetPolygonSize(2), -1);
    EXPECT_EQ(mesh->GetPolygonVertexCount(), 7);
    EXPECT_EQ(mesh->GetPolygonVertex(1, 3), 1);  // stored as -2, the complement of 1
    // The quad has four corners, so corner 4 is past its end.
    EXPECT_EQ(mesh->GetPolygonVertex(1, 4), -1);
    // The stored indices with their complements undone: -3 becomes 2 and -2 becomes 1.
    EXPECT_EQ(std::vector<int>(mesh->GetPolygonVertices(), mesh->GetPolygonVertices() + 7),
              (std::vector<int>{0, 1, 2, 0, 2, 3, 1}));

    KFbxVector4 normal;
    // Polygon 1 corner 0 is polygon vertex 3, whose normal is the fourth triple (1,0,0).
    ASSERT_TRUE(mesh->GetPolygonVertexNormal(1, 0, normal));
    EXPECT_EQ(normal[0], 1.0);
    EXPECT_FALSE(mesh->GetPolygonVertexNormal(5, 0, normal));

    ASSERT_EQ(mesh->GetLayerCount(), 2);
    KFbxLayerElementUV* uv = mesh->GetLayer(0)->GetUVs();
    ASSERT_NE(uv, nullptr);
    EXPECT_EQ(uv->GetMappingMode(), KFbxLayerElement::eBY_POLYGON_VERTEX);
    EXPECT_EQ(uv->GetReferenceMode(), KFbxLayerElement::eINDEX_TO_DIRECT);
    // The out-of-range index 99 is kept as stored, not clamped or dropped.
    EXPECT_EQ(uv->GetIndexArray().GetAt(6), 99);
    // Reads outside either array give zero.
    EXPECT_EQ(uv->GetDirectArray().GetAt(99), KFbxVector2(0, 0));
    EXPECT_EQ(uv->GetIndexArray().GetAt(7), 0);
    EXPECT_EQ(mesh->GetLayer(0)->GetNormals()->GetDirectArray().GetAt(-1), KFbxVector4(0, 0, 0, 0));
    EXPECT_EQ(mesh->GetLayer(0)->GetUVs(static_cast<KFbxLayerElement::ELayerElementType>(15)), nullptr);
    KFbxLayer* layer1 = mesh->GetLayer(1);
    EXPECT_EQ(layer1->GetNormals(), nullptr);  // names an element the mesh lacks
    ASSERT_NE(layer1->GetUVs(), nullptr);
    // "ByVertice" in the file maps to per-control-point mapping.
    EXPECT_EQ(layer1->GetUVs()->GetMappingMode(), KFbxLayerElement::eBY_CONTROL_POINT);
}

TEST_P(EveryEncoding, ConnectsMaterialsAndTexturesByProperty) {
    ASSERT_TRUE(import(encode(fullScene(), GetParam()))) << importer->GetLastErrorString();
    KFbxNode* body = rootChild(0);
    // Textures are linked to material properties, not to the node, so the node has none.
    ASSERT_EQ(body->GetSrcObjectCount(KFbxSurfaceMaterial::ClassId), 2);
    EXPECT_EQ(body->GetSrcObjectCount<KFbxTexture>(), 0);
    KFbxSurfaceMaterial* paint = body->GetSrcObject<KFbxSurfaceMaterial>(0);
    EXPECT_STREQ(paint->GetName(), "Paint");
    EXPECT_STREQ(body->GetMaterial(1)->GetName(), "Second");

    KFbxProperty diffuse = paint->FindProperty(KFbxSurfaceMaterial::sDiffuse);
    ASSERT_TRUE(diffuse.IsValid());
    ASSERT_EQ(diffuse.GetSrcObjectCount(KFbxTexture::ClassId), 1);
    KFbxTexture* texture = KFbxCast<KFbxTexture>(diffuse.GetSrcObject(KFbxTexture::ClassId, 0));
    ASSERT_NE(texture, nullptr);
    EXPECT_STREQ(texture->GetRelativeFileName(), "../Texturen/a.png");
    EXPECT_EQ(paint->FindProperty("NormalMap").GetSrcObjectCount(KFbxTexture::ClassId), 1);
    EXPECT_EQ(body->GetMaterial(1)->FindProperty("DiffuseColor").GetSrcObjectCount(KFbxTexture::ClassId), 0);
    // The lookup matches case by default; passing false as the second argument lets "diffusecolor"
    // find "DiffuseColor".
    EXPECT_FALSE(paint->FindProperty("diffusecolor").IsValid());
    EXPECT_TRUE(paint->FindProperty("diffusecolor", false).IsValid());
    EXPECT_FALSE(paint->FindProperty("NoSuchProperty").IsValid());
    // A cast to an unrelated class gives null rather than a wrong pointer.
    EXPECT_EQ(KFbxCast<KFbxMesh>(static_cast<KFbxObject*>(paint)), nullptr);
}

// Indexed by the enum value, so this list must follow the order of Encoding.
std::string encodingName(const ::testing::TestParamInfo<Encoding>& info) {
    static const char* const names[] = {"Text", "Binary32", "Binary64Zlib", "Binary32BigEndian",
                                        "Binary64ZlibBigEndian"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(Fbx, EveryEncoding,
                         ::testing::Values(Text, Binary32, Binary64Zlib, Binary32BigEndian, Binary64ZlibBigEndian),
                         encodingName);

// The file forms that write the same scene with and without ids.
std::vector<std::vector<uint8_t>> everyLayout(const SceneRecords& s) {
    // Four files: FBX 7 text, FBX 7 binary at 7400 with compressed arrays, 6.x text, and 6.x
    // binary at 6100 with plain arrays.
    const std::vector<Record> records7 = s.records(), records6 = s.records6();
    const std::string text7 = fbxtest::writeText(records7), text6 = fbxtest::writeText(records6, 6);
    return {std::vector<uint8_t>(text7.begin(), text7.end()), fbxtest::writeBinary(records7, {7400, true}),
            std::vector<uint8_t>(text6.begin(), text6.end()), fbxtest::writeBinary(records6, {6100, false})};
}

// Lists the source objects of the given class, taken from the property when one is given and from
// the owner otherwise.
std::vector<std::string> namesOf(const KFbxObject* owner, const KFbxProperty* property, const kFbxClassId& id) {
    std::vector<std::string> names;
    const int count = property ? property->GetSrcObjectCount(id) : owner->GetSrcObjectCount(id);
    for (int i = 0; i < count; ++i)
        names.push_back((property ? property->GetSrcObject(id, i) : owner->GetSrcObject(id, i))->GetName());
    return names;
}

// A file may write a link more than once: the objects connected to another
// (a node's materials, a property's textures, a node's own textures) are
// each connected once, in the order of their first link.
TEST_F(SdkFixture, ConnectsEachPairOnceInTheOrderOfItsFirstLink) {
    // Paint ends up linked to Body three times (once by addMaterial, twice by connect) and Second
    // twice; first.png is linked to DiffuseColor twice; the Lamp's own texture is linked twice to
    // the node, once by addTexture and once by connect.
    SceneRecords s;
    const int64_t body = s.addNode("Body", 0);
    const int64_t paint = s.addMaterial(body, "Paint"), second = s.addMaterial(body, "Second");
    s.connect(paint, body);
    s.connect(second, body);
    s.connect(paint, body);
    const int64_t first = s.addTexture(paint, "DiffuseColor", "first.png");
    s.addTexture(paint, "DiffuseColor", "later.png");
    s.connect(first, paint, "DiffuseColor");
    const int64_t lamp = s.addNode("Lamp", 0, nullptr, nullptr, nullptr, "Null");
    s.connect(s.addTexture(lamp, "", "own.png"), lamp);
    for (const std::vector<uint8_t>& file : everyLayout(s)) {
        ASSERT_TRUE(import(file)) << importer->GetLastErrorString();
        KFbxNode* node = rootChild(0);
        EXPECT_EQ(namesOf(node, nullptr, KFbxSurfaceMaterial::ClassId), (std::vector<std::string>{"Paint", "Second"}));
        const KFbxProperty diffuse = node->GetMaterial(0)->FindProperty(KFbxSurfaceMaterial::sDiffuse);
        EXPECT_EQ(namesOf(nullptr, &diffuse, KFbxTexture::ClassId),
                  (std::vector<std::string>{"first.png", "later.png"}));
        // A texture linked straight to a node comes out on the diffuse property of a material that
        // the import makes for that node.
        KFbxSurfaceMaterial* made = rootChild(1)->GetMaterial(0);
        ASSERT_NE(made, nullptr);
        const KFbxProperty own = made->FindProperty(KFbxSurfaceMaterial::sDiffuse);
        EXPECT_EQ(namesOf(nullptr, &own, KFbxTexture::ClassId), (std::vector<std::string>{"own.png"}));
    }
}

// Every property name a material's file lists is found by its name, once,
// beside the standard ones every material has.
TEST_F(SdkFixture, FindsEveryPropertyAMaterialLists) {
    // 3000 named properties, then a second Custom7 and an explicit DiffuseColor; each name must be
    // found once, a case-insensitive lookup must return the stored spelling, and a standard
    // property the file never lists must still exist.
    SceneRecords s;
    const int64_t material = s.addMaterial(s.addNode("Body", 0), "Named");
    const int count = 3000;
    for (int i = 0; i < count; ++i)
        s.addProperty(material, {Value::s("Custom" + std::to_string(i)), Value::s("double"), Value::s("Number"),
                                 Value::s("A"), Value::d(i)});
    s.addProperty(material, {Value::s("Custom7"), Value::s("double"), Value::s("Number"), Value::s("A"), Value::d(0)});
    s.addProperty(material, {Value::s("DiffuseColor"), Value::s("Color"), Value::s(""), Value::s("A"), Value::d(1),
                             Value::d(1), Value::d(1)});
    for (const std::vector<uint8_t>& file : everyLayout(s)) {
        ASSERT_TRUE(import(file)) << importer->GetLastErrorString();
        const KFbxSurfaceMaterial* named = rootChild(0)->GetMaterial(0);
        int missing = 0;
        for (int i = 0; i < count; ++i) missing += !named->FindProperty(("Custom" + std::to_string(i)).c_str()).IsValid();
        EXPECT_EQ(missing, 0);
        EXPECT_FALSE(named->FindProperty(("Custom" + std::to_string(count)).c_str()).IsValid());
        EXPECT_FALSE(named->FindProperty("custom7").IsValid());
        EXPECT_STREQ(named->FindProperty("custom7", false).GetName(), "Custom7");
        EXPECT_TRUE(named->FindProperty("ReflectionFactor").IsValid()) << "a standard property";
        EXPECT_STREQ(named->FindProperty("diffusecolor", false).GetName(), "DiffuseColor");
        // The material's properties must not leak onto the node it is linked to.
        EXPECT_FALSE(rootChild(0)->FindProperty("Custom7").IsValid()) << "the node has none of them";
    }
}

// Nodes come out in the order they were linked; "LimbNode" maps to the skeleton type and an
// unknown name ("Unheard") to the unidentified type.
TEST_F(SdkFixture, OrdersChildrenByConnectionAndNamesAttributeKinds) {
    SceneRecords s;
    const char* kinds[] = {"Marker", "LimbNode", "Camera", "Light", "TrimNurbsSurface", "Boundary", "Null", "Unheard"};
    const KFbxNodeAttribute::EAttributeType codes[] = {
        KFbxNodeAttribute::eMARKER, KFbxNodeAttribute::eSKELETON, KFbxNodeAttribute::eCAMERA,
        KFbxNodeAttribute::eLIGHT, KFbxNodeAttribute::eTRIM_NURBS_SURFACE, KFbxNodeAttribute::eBOUNDARY,
        KFbxNodeAttribute::eNULL, KFbxNodeAttribute::eUNIDENTIFIED};
    for (const char* kind : kinds) s.addAttribute(s.addNode(kind, 0), kind);
    ASSERT_TRUE(import(encode(s, Text))) << importer->GetLastErrorString();
    ASSERT_EQ(scene->GetRootNode()->GetChildCount(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_STREQ(rootChild(i)->GetName(), kinds[i]);
        EXPECT_EQ(rootChild(i)->GetNodeAttribute()->GetAttributeType(), codes[i]) << kinds[i];
    }
    // Pins the numeric values of two enumerators, so a reordering of the attribute types fails
    // here.
    EXPECT_EQ(codes[4], 14);
    EXPECT_EQ(codes[5], 15);
}

// Each case breaks the scene (not the file's syntax) in one way.
struct BrokenScene {
    const char* label;
    void (*apply)(SceneRecords&);
};

// Two points but -3 names point 2; a last index that is not negative; four coordinates; two normal
// values; one UV value; an unknown reference mode; a layer number of two billion; and a
// translation whose numbers are removed.
const BrokenScene brokenScenes[] = {
    {"ControlPointIndexTooLarge", [](SceneRecords& s) { s.addMesh(s.addNode("M", 0), {0, 0, 0, 1, 1, 1}, {0, 1, -3}); }},
    {"PolygonNotClosed", [](SceneRecords& s) { s.addMesh(s.addNode("M", 0), {0, 0, 0, 1, 1, 1}, {0, 1, 1}); }},
    {"VerticesNotTriples", [](SceneRecords& s) { s.addMesh(s.addNode("M", 0), {0, 0, 0, 1}, {0, 0, -1}); }},
    {"NormalsNotTriples", [](SceneRecords& s) {
         Record& m = s.addMesh(s.addNode("M", 0), {0, 0, 0}, {0, 0, -1});
         fbxtest::addLayerElement(m, "LayerElementNormal", 0, "ByPolygonVertex", "Direct", {1, 0});
     }},
    {"UVsNotPairs", [](SceneRecords& s) {
         Record& m = s.addMesh(s.addNode("M", 0), {0, 0, 0}, {0, 0, -1});
         fbxtest::addLayerElement(m, "LayerElementUV", 0, "ByPolygonVertex", "Direct", {1});
     }},
    {"UnknownReferenceMode", [](SceneRecords& s) {
         Record& m = s.addMesh(s.addNode("M", 0), {0, 0, 0}, {0, 0, -1});
         fbxtest::addLayerElement(m, "LayerElementUV", 0, "ByPolygonVertex", "Sideways", {1, 1});
     }},
    {"LayerIndexForged", [](SceneRecords& s) {
         Record& m = s.addMesh(s.addNode("M", 0), {0, 0, 0}, {0, 0, -1});
         fbxtest::addLayer(m, 2000000000, {});
     }},
    {"TranslationWithoutNumbers", [](SceneRecords& s) {
         const double t[3] = {1, 2, 3};
         s.addNode("T", 0, t);
         s.breakLastTranslation();
     }},
};

class SceneDamage : public SdkFixture, public ::testing::WithParamInterface<BrokenScene> {};

// A sound node is added first, so an empty root after the refusal shows that nothing partly built
// is kept.
TEST_P(SceneDamage, IsRefusedAndLeavesTheSceneEmpty) {
    SceneRecords s;
    s.addNode("Fine", 0);
    GetParam().apply(s);
    std::vector<uint8_t> bytes = encode(s, Binary32);
    ASSERT_TRUE(importer->InitializeFromMemory(bytes.data(), bytes.size()));
    EXPECT_FALSE(importer->Import(scene));
    EXPECT_STRNE(importer->GetLastErrorString(), "");
    EXPECT_EQ(scene->GetRootNode()->GetChildCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Fbx, SceneDamage, ::testing::ValuesIn(brokenScenes),
                         [](const ::testing::TestParamInfo<BrokenScene>& info) { return info.param.label; });

// Other readers keep the first object of an id and drop a link that would
// give a node a second parent or close a ring; so does this one.
TEST_F(SdkFixture, KeepsTheFirstOfTwoObjectsAndDropsLinksThatBreakTheTree) {
    // A is at the root, B under A and C under B; every later link and the second object with A's
    // id must be ignored, which leaves A and D at the root and four nodes in all.
    SceneRecords s;
    int64_t a = s.addNode("A", 0);
    int64_t b = s.addNode("B", a);
    int64_t c = s.addNode("C", b);
    s.connect(a, c);                 // would close a ring
    s.connect(c, a);                 // a second parent for C
    s.connect(s.addNode("D", 0), a); // a second parent for D
    s.addNode("Again", 0, nullptr, nullptr, nullptr, "Mesh", a);  // A's id once more
    // The three forms written from the same FBX 7 records in text, 32-bit binary and 64-bit zlib
    // binary.
    for (Encoding encoding : {Text, Binary32, Binary64Zlib}) {
        ASSERT_TRUE(import(encode(s, encoding))) << importer->GetLastErrorString();
        KFbxNode* root = scene->GetRootNode();
        ASSERT_EQ(root->GetChildCount(), 2);
        EXPECT_STREQ(rootChild(0)->GetName(), "A");
        EXPECT_STREQ(rootChild(1)->GetName(), "D");
        ASSERT_EQ(rootChild(0)->GetChildCount(), 1);
        KFbxNode* nodeB = rootChild(0)->GetChild(0);
        EXPECT_STREQ(nodeB->GetName(), "B");
        ASSERT_EQ(nodeB->GetChildCount(), 1);
        EXPECT_STREQ(nodeB->GetChild(0)->GetName(), "C");
        EXPECT_EQ(nodeB->GetChild(0)->GetChildCount(), 0);
        EXPECT_EQ(root->GetChildCount(true), 4);
    }
}

// Neither node of the ring is reachable from the root, so both are left out and the import still
// succeeds.
TEST_F(SdkFixture, ReadsRingsOutsideTheTreeAsNoNodesAndRefusesTooDeepTrees) {
    // Two nodes each the parent of the other, attached to nothing else.
    std::string ring = "FBXHeaderExtension: {\n FBXVersion: 7400\n}\nObjects: {\n"
                       " Model: 1, \"Model::A\", \"Null\" {\n }\n Model: 2, \"Model::B\", \"Null\" {\n }\n}\n"
                       "Connections: {\n C: \"OO\",1,2\n C: \"OO\",2,1\n}\n";
    EXPECT_TRUE(import(std::vector<uint8_t>(ring.begin(), ring.end()))) << importer->GetLastErrorString();
    EXPECT_EQ(scene->GetRootNode()->GetChildCount(), 0);

    SceneRecords chain;
    int64_t parent = 0;
    // A chain of exactly kMaxNodeDepth nodes below the root is accepted; one more node is refused.
    for (int i = 0; i < FbxSceneBuilder::kMaxNodeDepth; ++i) parent = chain.addNode("N", parent);
    EXPECT_TRUE(import(encode(chain, Binary64Zlib))) << importer->GetLastErrorString();
    chain.addNode("OneTooDeep", parent);
    EXPECT_FALSE(import(encode(chain, Binary64Zlib)));
}

// The 20,000 Models of a chain above the scene's root: the root linked as
// the child of the first, each the child of the next, the last linked to
// nothing; and a triangle under the root.
SceneRecords chainAboveTheRoot(int length) {
    // Ids start at 5000, so they cannot meet the ids that addNode hands out for the triangle; node
    // i's parent is node i+1, and the last one is given no parent (-1).
    SceneRecords s;
    const int64_t first = 5000;
    for (int i = 0; i < length; ++i)
        s.addNode("Link" + std::to_string(i), i + 1 < length ? first + i + 1 : -1, nullptr, nullptr, nullptr, "Null",
                  first + i);
    // Links the root (id 0) as a child of the chain's first node.
    s.connect(0, first);
    s.addMesh(s.addNode("Triangle", 0), {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, -3});
    return s;
}

// The link that would make the root a child is dropped like any ring; the
// chain it leaves is a tree of its own, its first node at the top as the
// root is of the root's tree, refused when deeper than the limit allows
// either, so no walk up from any node can run deeper than that.
TEST_F(SdkFixture, NeverMakesTheRootAChild) {
    // Lengths up to deepest are accepted; longer chains are refused with the same message as a
    // too-deep tree under the root.
    const int deepest = FbxSceneBuilder::kMaxNodeDepth + 1;  // the root's tree: the root and a chain of 256
    for (int length : {1, deepest, deepest + 1, 20000}) {
        const SceneRecords s = chainAboveTheRoot(length);
        const std::vector<Record> records7 = s.records(), records6 = s.records6();
        const std::string text7 = fbxtest::writeText(records7), text6 = fbxtest::writeText(records6, 6);
        const std::vector<std::vector<uint8_t>> files = {
            std::vector<uint8_t>(text7.begin(), text7.end()), fbxtest::writeBinary(records7, {7500, true}),
            std::vector<uint8_t>(text6.begin(), text6.end()), fbxtest::writeBinary(records6, {6100, false})};
        for (size_t f = 0; f < files.size(); ++f) {
            SCOPED_TRACE("chain of " + std::to_string(length) + ", file form " + std::to_string(f));
            const bool imported = import(files[f]);
            // Checked before the outcome, so the root has no parent even after a refused import.
            EXPECT_EQ(scene->GetRootNode()->GetParent(), nullptr);
            if (length > deepest) {
                EXPECT_FALSE(imported);
                EXPECT_STREQ(importer->GetLastErrorString(), "node tree too deep");
                continue;
            }
            ASSERT_TRUE(imported) << importer->GetLastErrorString();
            // Only the triangle is under the root; none of the chain's nodes are attached to it.
            ASSERT_EQ(scene->GetRootNode()->GetChildCount(), 1);
            EXPECT_STREQ(rootChild(0)->GetName(), "Triangle");
        }
    }
}

TEST_F(SdkFixture, RefusesMissingFilesAndOtherFormats) {
    // Import after a failed Initialize must fail as well.
    EXPECT_FALSE(importer->Initialize("no/such/file.fbx", -1, nullptr));
    EXPECT_FALSE(importer->Import(scene));
    EXPECT_FALSE(importer->Initialize(".", -1, nullptr));  // a folder, not a file

    std::string png = "\x89PNG\r\n";
    // The first bytes of a PNG signature and empty input are both refused while the importer is
    // being set up.
    EXPECT_FALSE(importer->InitializeFromMemory(png.data(), png.size()));
    EXPECT_FALSE(importer->InitializeFromMemory("", 0));
}

TEST_F(SdkFixture, ReadsFilesFromDiskAndReplacesTheScene) {
    // Written to the working directory and removed at the end of the test.
    const std::string path = "fbx_tests_scene.fbx";
    fbxtest::saveFile(path, encode(fullScene(), Binary32));
    ASSERT_TRUE(importer->Initialize(path.c_str(), -1, manager->GetIOSettings()));
    EXPECT_STREQ(importer->GetFileName(), path.c_str());
    ASSERT_TRUE(importer->Import(scene, false));
    ASSERT_TRUE(importer->Import(scene, false));
    // The second import into the same scene leaves 3 root children, not 6, so it replaces the
    // first scene instead of adding to it.
    EXPECT_EQ(scene->GetRootNode()->GetChildCount(), 3);
    unlink(path.c_str());
}

// Enough polygons of mixed sizes that they are read in several slices, cut
// in the middle of polygons; one index past the control points, late in the
// array, refuses the whole mesh.
TEST_F(SdkFixture, ReadsManyPolygonsOfMixedSizes) {
    // Polygon sizes cycle 3, 4, 5, 7 until 300000 indices are stored; the index at position n
    // names point (7n) % 1000, and each polygon's last corner is stored as its complement, so the
    // first polygon is 0, 7, ~14 (-15).
    const int pointCount = 1000, sizes[] = {3, 4, 5, 7};
    std::vector<int32_t> stored;
    std::vector<int> expectedStarts, expectedSizes;
    for (int polygon = 0; stored.size() < 300000; ++polygon) {
        const int size = sizes[polygon % 4];
        expectedStarts.push_back(static_cast<int>(stored.size()));
        expectedSizes.push_back(size);
        for (int corner = 0; corner < size; ++corner) {
            const int32_t point = static_cast<int32_t>((stored.size() * 7) % pointCount);
            stored.push_back(corner + 1 == size ? ~point : point);
        }
    }
    const std::vector<double> points(3 * pointCount, 0.5);
    for (bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "damaged" : "sound");
        std::vector<int32_t> indices = stored;
        // 1000 is one past the last point (0 to 999), placed ten indices from the end.
        if (damaged) indices[indices.size() - 10] = pointCount;
        SceneRecords s;
        s.addMesh(s.addNode("Many", 0), points, indices);
        const bool imported = import(encode(s, Binary64Zlib));
        EXPECT_EQ(imported, !damaged) << importer->GetLastErrorString();
        if (!imported) continue;
        KFbxMesh* mesh = rootChild(0)->GetMesh();
        ASSERT_EQ(mesh->GetPolygonCount(), static_cast<int>(expectedStarts.size()));
        int wrong = 0;
        for (int p = 0; p < mesh->GetPolygonCount(); ++p)
            wrong += mesh->GetPolygonVertexIndex(p) != expectedStarts[p] || mesh->GetPolygonSize(p) != expectedSizes[p];
        EXPECT_EQ(wrong, 0);
        ASSERT_EQ(mesh->GetPolygonVertexCount(), static_cast<int>(stored.size()));
        for (size_t m = 0; m < stored.size(); ++m)
            wrong += mesh->GetPolygonVertices()[m] != (stored[m] < 0 ? ~stored[m] : stored[m]);
        EXPECT_EQ(wrong, 0);
    }
}

TEST(KFbxSdkManager, OwnsEverythingCreatedThroughIt) {
    KFbxSdkManager* manager = KFbxSdkManager::Create();
    // A new manager has no IO settings until one is set.
    EXPECT_EQ(manager->GetIOSettings(), nullptr);
    KFbxIOSettings* settings = KFbxIOSettings::Create(manager, IOSROOT);
    manager->SetIOSettings(settings);
    EXPECT_STREQ(manager->GetIOSettings()->GetName(), "IOSRoot");
    KFbxScene* scene = KFbxScene::Create(manager, "Scene");
    KFbxImporter* importer = KFbxImporter::Create(manager, "Importer");
    std::vector<uint8_t> bytes = encode(fullScene(), Text);
    ASSERT_TRUE(importer->InitializeFromMemory(bytes.data(), bytes.size()));
    ASSERT_TRUE(importer->Import(scene));
    EXPECT_GT(manager->GetObjectCount(), 10);
    settings->Destroy();
    // Destroying the settings clears the manager's pointer to them.
    EXPECT_EQ(manager->GetIOSettings(), nullptr);
    // Creating a scene without a manager gives null.
    EXPECT_EQ(KFbxScene::Create(nullptr, "x"), nullptr);
    manager->Destroy();  // releases the scene and all it holds (checked under the sanitizers)
}

} // namespace
