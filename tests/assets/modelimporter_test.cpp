// The FBX import into Models: transforms baked into world space, the normal
// and texture-coordinate rules, the walk and its console listing, failures,
// the same scene in every file form, and a check against Assimp.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <glm/glm.hpp>
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/rotate_vector.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "assets/assimpcheck.h"
#include "assets/model.h"
#include "assets/modelimporter.h"
#include "platform/fbx/fbxtestwriter.h"
#include "support/consolecapture.h"
#include "testfiles.h"
#include "windows.h"

namespace {

const std::string kFixtures = "../tests/data/fbx/";
// Files written by real exporters, beside the checkout.
const std::string kSamples = "../../shared/fbx-samples/";

// An importer that has loaded one file, with what the load printed.
struct Load {
    ModelImporter importer;
    std::string console;
    std::vector<Model*> models;

    explicit Load(const std::string& path, bool negateNormals = false) {
        testsupport::ConsoleCapture capture;
        importer.loadFile(path.c_str(), negateNormals);
        console = capture.finish();
        for (Model* m = importer.firstModel; m != nullptr; m = m->getNext()) models.push_back(m);
    }
};

void expectVec(const glm::vec3& actual, float x, float y, float z, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, x, tolerance);
    EXPECT_NEAR(actual.y, y, tolerance);
    EXPECT_NEAR(actual.z, z, tolerance);
}

size_t countOf(const std::string& text, const std::string& line) {
    size_t count = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++count;
    return count;
}

// Model order in transforms.fbx: Box, Hand, Scaled.
TEST(ModelImporter, BakesEachNodesGlobalTransformIntoItsPoints) {
    Load load(kFixtures + "transforms.fbx");
    ASSERT_EQ(load.models.size(), 3u) << load.console;
    struct Case {
        int model, point;
        float x, y, z;
    } cases[] = {
        {0, 0, 0, 2, 5},   // (1,0,0) scaled by 2, turned 90 degrees about Z, moved by (0,0,5)
        {0, 1, 0, 0, 5},
        {0, 2, -2, 0, 5},
        {1, 0, 0, 1, 0},   // the child's origin: its translation (1,0,0) turned by the parent
        {1, 1, 0, 2, 0},
        {2, 1, 8, 10, 12}, // (4,5,6) scaled by 2
    };
    for (const Case& c : cases) {
        Model* model = load.models[static_cast<size_t>(c.model)];
        SCOPED_TRACE("model " + std::to_string(c.model) + " point " + std::to_string(c.point));
        expectVec(glm::vec3(model->getControlPoints()[c.point]), c.x, c.y, c.z);
        EXPECT_EQ(model->getControlPoints()[c.point].w, 1.0f);
        // Each triangle of these files names its points in order.
        expectVec(glm::vec3(model->getPositions()[c.point]), c.x, c.y, c.z);
        EXPECT_EQ(model->getPositions()[c.point].w, 1.0f);
    }
    Model* box = load.models[0];
    EXPECT_EQ(box->getControlPointCount(), 3);
    EXPECT_EQ(box->getPolygonVertexCount(), 3);
    EXPECT_EQ(box->getTriangleCount(), 1);
    EXPECT_EQ(box->getDrawCount(), 3);
    EXPECT_EQ(std::vector<int>(box->getControlPointIndices(), box->getControlPointIndices() + 3),
              (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(std::vector<int>(box->getIndices(), box->getIndices() + 3), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(box->getPosition(), glm::vec3(0.0f));
}

TEST(ModelImporter, TurnsDirectNormalsByTheNodesRotationOnly) {
    Load plain(kFixtures + "transforms.fbx");
    Load negated(kFixtures + "transforms.fbx", true);
    ASSERT_EQ(plain.models.size(), 3u);
    ASSERT_EQ(negated.models.size(), 3u);
    for (int m = 0; m < 3; ++m) {
        // Box: file normal (1,0,0), turned 90 degrees about Z; its scaling of 2 does not enter.
        expectVec(plain.models[0]->getNormals()[m], 0, 1, 0);
        expectVec(negated.models[0]->getNormals()[m], 0, -1, 0);
        // Per-control-point normals are the file's, neither turned nor negated.
        expectVec(negated.models[0]->controlPointNormals[m], 1, 0, 0);
    }
    // Scaled node, no rotation: the normals stay as in the file.
    expectVec(plain.models[2]->getNormals()[0], 0, 0, 1);
    expectVec(plain.models[2]->getNormals()[1], 0, 1, 0);
    expectVec(plain.models[2]->getNormals()[2], 1, 0, 0);
}

// Model order in normals.fbx: Indexed, Long, ByPoint, Overflow, Short.
TEST(ModelImporter, TakesOtherNormalsAsTheFileHasThem) {
    Load load(kFixtures + "normals.fbx", true);
    ASSERT_EQ(load.models.size(), 5u) << load.console;
    for (int m = 0; m < 3; ++m) {
        // Through an index array: neither turned by the 90 degrees nor negated.
        expectVec(load.models[0]->getNormals()[m], 1, 0, 0);
        // Turned by (30, 40, 50) and negated, still of length 2.
        EXPECT_NEAR(glm::length(load.models[1]->getNormals()[m]), 2.0f, 1e-5f);
    }
    glm::vec3 turned = load.models[1]->getNormals()[0];
    EXPECT_GT(std::fabs(turned.x) + std::fabs(turned.z), 0.5f);
    // By control point: the layer-0 value of the corner's control point.
    expectVec(load.models[2]->getNormals()[0], 1, 0, 0);
    expectVec(load.models[2]->getNormals()[2], 0, 0, 1);
}

TEST(ModelImporter, CopiesLayerZeroNormalsPerControlPointUpToThePolygonVertexCount) {
    Load load(kFixtures + "normals.fbx");
    ASSERT_EQ(load.models.size(), 5u);
    // Overflow: four normals for three polygon vertices, four texture coordinates too.
    EXPECT_EQ(countOf(load.console, "buffer overflow INC normalsB\n"), 1u);
    EXPECT_EQ(countOf(load.console, "buffer overflow INC uvVectorsB\n"), 1u);
    EXPECT_LT(load.console.find("buffer overflow INC normalsB"), load.console.find("buffer overflow INC uvVectorsB"));
    Model* overflow = load.models[3];
    expectVec(overflow->controlPointNormals[0], 1, 0, 0);
    expectVec(overflow->controlPointNormals[2], 0, 0, 1);
    // Short: two normals for six polygon vertices fill two entries; the rest stay zero.
    Model* shortOne = load.models[4];
    expectVec(shortOne->controlPointNormals[1], 0, 1, 0);
    for (int i = 2; i < 6; ++i) expectVec(shortOne->controlPointNormals[i], 0, 0, 0);
    expectVec(shortOne->getNormals()[5], 0, 0, 0);  // read past the direct array: zero
}

// Model order in uvs.fbx: TwoLayers, ByPolygon, AllSame, SharedEdge, Quad.
TEST(ModelImporter, FillsTextureCoordinatesByLayerAndMapping) {
    Load load(kFixtures + "uvs.fbx");
    ASSERT_EQ(load.models.size(), 5u) << load.console;
    auto uv = [&](int model, int m) { return load.models[static_cast<size_t>(model)]->getUVs()[m]; };
    auto cpUV = [&](int model, int c) { return load.models[static_cast<size_t>(model)]->controlPointUVs[c]; };
    // The later layer wins: layer 1's index array runs 2, 1, 0.
    EXPECT_EQ(uv(0, 0), glm::vec2(0.125f, 1.0f));
    EXPECT_EQ(uv(0, 2), glm::vec2(0.5f, 0.25f));
    EXPECT_EQ(cpUV(0, 1), glm::vec2(1.0f, 0.0f));  // per control point: layer 0
    for (int model : {1, 2})
        for (int m = 0; m < 3; ++m) {
            EXPECT_EQ(uv(model, m), glm::vec2(0.0f));
            EXPECT_EQ(cpUV(model, m), glm::vec2(0.0f));
        }
    // Two triangles sharing the edge 0-2: each polygon vertex has its own
    // coordinate; a shared control point keeps its last corner's.
    const glm::vec2 perVertex[] = {{0, 0}, {1, 0}, {1, 1}, {0.25f, 0.25f}, {0.75f, 0.75f}, {0, 1}};
    for (int m = 0; m < 6; ++m) EXPECT_EQ(uv(3, m), perVertex[m]) << m;
    EXPECT_EQ(cpUV(3, 0), glm::vec2(0.25f, 0.25f));
    EXPECT_EQ(cpUV(3, 2), glm::vec2(0.75f, 0.75f));
    EXPECT_EQ(cpUV(3, 1), glm::vec2(1.0f, 0.0f));
    // A quad: four polygon vertices in corner order, one triangle's worth of
    // per-control-point coordinates.
    Model* quad = load.models[4];
    EXPECT_EQ(quad->getPolygonVertexCount(), 4);
    EXPECT_EQ(quad->getTriangleCount(), 1);
    EXPECT_EQ(uv(4, 3), glm::vec2(0.0f, 1.0f));
    EXPECT_EQ(cpUV(4, 2), glm::vec2(1.0f, 1.0f));
    EXPECT_EQ(cpUV(4, 3), glm::vec2(0.0f));
}

TEST(ModelImporter, WalksTheTreeDepthFirstAndListsEveryNode) {
    Load load(kFixtures + "nested.fbx");
    EXPECT_EQ(load.console,
              "Top\n (Mesh)\n\nChild\n (Mesh)\n\nGrandchild\n (Mesh)\n\nViewer\n (Camera)\n"
              "Sibling\n (Mesh)\n\nSun\n (Light)\n");
    ASSERT_EQ(load.models.size(), 4u);
    // The file point (0,0,0) of each mesh lands on its node's world origin.
    expectVec(glm::vec3(load.models[0]->getControlPoints()[1]), 10, 0, 0);
    expectVec(glm::vec3(load.models[1]->getControlPoints()[1]), 10, 10, 0);
    expectVec(glm::vec3(load.models[2]->getControlPoints()[1]), 10, 10, 10);
    expectVec(glm::vec3(load.models[3]->getControlPoints()[1]), 0, 0, 0);
    EXPECT_EQ(load.importer.lastModel, load.models[3]);
}

TEST(ModelImporter, ListsAFileWithoutMeshesAndBuildsNoModel) {
    Load load(kFixtures + "nomesh.fbx");
    EXPECT_EQ(load.console, "Viewer\n (Camera)\nSun\n (Light)\nSpot\n (Marker)\nBone\n (Skeleton)\nGroup\n"
                            "Bare\n (No node attribute type)\n");
    EXPECT_EQ(load.importer.firstModel, nullptr);
}

struct UnloadableFile {
    const char* name;
    bool exists;           // false: the path names no file
    std::string contents;  // what the file holds when it exists
    bool initialiseFails;  // the file cannot even be recognised as FBX
    const char* reason;    // the start of the reason named after the file
};

void PrintTo(const UnloadableFile& c, std::ostream* os) { *os << c.name; }

std::string binaryOfVersion(uint32_t version) {
    fbxtest::SceneRecords scene;
    scene.addMesh(scene.addNode("Old", 0), {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, -3});
    std::vector<uint8_t> bytes = fbxtest::writeBinary(scene.records6(), {version, false});
    return std::string(bytes.begin(), bytes.end());
}

std::string cutBinaryScene() {
    fbxtest::SceneRecords scene;
    scene.addMesh(scene.addNode("Cut", 0), {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, -3});
    std::vector<uint8_t> bytes = fbxtest::writeBinary(scene.records(), {7400, true});
    return std::string(bytes.begin(), bytes.begin() + bytes.size() / 2);
}

class UnloadableModelFile : public ::testing::TestWithParam<UnloadableFile> {};

// Each failure prints the messages of the step that failed and then one line
// naming the file with the first reason, never the later "not initialised".
TEST_P(UnloadableModelFile, IsReportedWithItsFirstReason) {
    const UnloadableFile& c = GetParam();
    const std::string path = testfiles::scratchPath(std::string(c.name) + ".fbx");
    std::remove(path.c_str());
    if (c.exists) fbxtest::saveFile(path, std::vector<uint8_t>(c.contents.begin(), c.contents.end()));
    Load load(path);
    std::string expected = c.initialiseFails ? "Probleme beim Initialiesieren des Files.\n" : "";
    expected += "Probleme beim Importieren des Files in die Szene.\nModel file " + path + " could not be loaded: ";
    expected += std::string(c.reason);
    EXPECT_EQ(load.console.rfind(expected, 0), 0u) << load.console;
    EXPECT_EQ(load.console.find("not initialised"), std::string::npos) << load.console;
    size_t reasonAt = load.console.find("could not be loaded: ") + std::strlen("could not be loaded: ");
    EXPECT_NE(load.console.at(reasonAt), '\n') << "no reason given";
    EXPECT_EQ(load.importer.firstModel, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnloadableModelFile,
    ::testing::Values(UnloadableFile{"Missing", false, "", true, "cannot read "},
                      UnloadableFile{"Empty", true, "", true, "not an FBX file"},
                      UnloadableFile{"PlainText", true, "XY hello\n", true, "not an FBX file"},
                      UnloadableFile{"CutBinary", true, cutBinaryScene(), false, ""},
                      UnloadableFile{"Binary5800", true, binaryOfVersion(5800), false,
                                     "FBX files before version 6.0 are not read (version 5800)\n"},
                      // The layout before 6.0 without a version: Models at the top level.
                      UnloadableFile{"TextModelsAtTheTop", true,
                                     "; FBX 5.0.0 project file\nModel: \"Model::Box\" {\n Vertices: 0,0,0\n}\n", false,
                                     "FBX files before version 6.0 are not read"}),
    [](const ::testing::TestParamInfo<UnloadableFile>& info) { return std::string(info.param.name); });

// A real file of 5.8, refused by name; it holds a cube, never an empty scene.
TEST(ModelImporter, RefusesAFileBefore6ByName) {
    const std::string path = kSamples + "max2009_cube_texture_5800_ascii.fbx";
    Load load(path);
    EXPECT_EQ(load.console, "Probleme beim Importieren des Files in die Szene.\nModel file " + path +
                                " could not be loaded: FBX files before version 6.0 are not read (version 5800)\n");
    EXPECT_EQ(load.importer.firstModel, nullptr);
}

// A link that would make the scene's root the child of a moved node is
// dropped, so a triangle under the root stays where the file puts it.
TEST(ModelImporter, LeavesMeshesUnderTheRootInPlace) {
    fbxtest::SceneRecords s;
    const double t[3] = {5, 6, 7};
    s.connect(0, s.addNode("Mover", -1, t, nullptr, nullptr, "Null"));
    s.addMesh(s.addNode("Triangle", 0), {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, -3});
    std::vector<std::string> paths;
    for (int major : {6, 7}) {
        const std::vector<fbxtest::Record> records = major == 6 ? s.records6() : s.records();
        paths.push_back(testfiles::scratchPath("rootlink" + std::to_string(major) + ".fbx"));
        fbxtest::saveFile(paths.back(), fbxtest::writeText(records, major));
        paths.push_back(testfiles::scratchPath("rootlink" + std::to_string(major) + "b.fbx"));
        fbxtest::saveFile(paths.back(), fbxtest::writeBinary(records, {major == 6 ? 6100u : 7400u, false}));
    }
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        Load load(path);
        EXPECT_EQ(load.console, "Triangle\n (Mesh)\n\n");
        ASSERT_EQ(load.models.size(), 1u);
        expectVec(glm::vec3(load.models[0]->getControlPoints()[0]), 0, 0, 0);
        expectVec(glm::vec3(load.models[0]->getControlPoints()[1]), 1, 0, 0);
        expectVec(glm::vec3(load.models[0]->getControlPoints()[2]), 0, 1, 0);
    }
}

// Model order in mends.fbx: NoLayers, NoNormals, NoUVs, UnusedPoints.
TEST(ModelImporter, FillsMeshesThatLackLayersOrNormalsOrCoordinates) {
    Load load(kFixtures + "mends.fbx");
    ASSERT_EQ(load.models.size(), 4u) << load.console;
    for (Model* model : load.models) {
        EXPECT_EQ(model->getTriangleCount(), 1);
        for (int m = 0; m < 3; ++m) EXPECT_EQ(model->getPositions()[m].w, 1.0f);
    }
    for (int m = 0; m < 3; ++m) {
        expectVec(load.models[0]->getNormals()[m], 0, 0, 0);
        EXPECT_EQ(load.models[0]->getUVs()[m], glm::vec2(0.0f));
        expectVec(load.models[1]->getNormals()[m], 0, 0, 0);
        expectVec(load.models[2]->getNormals()[m], 1, 0, 0);
        EXPECT_EQ(load.models[2]->controlPointUVs[m], glm::vec2(0.0f));
    }
    EXPECT_EQ(load.models[1]->getUVs()[1], glm::vec2(1.0f, 0.0f));
    // Five control points, three polygon vertices; the corner at control point
    // 4 has no entry among the three per-control-point coordinates.
    Model* unused = load.models[3];
    EXPECT_EQ(unused->getControlPointCount(), 5);
    expectVec(glm::vec3(unused->getPositions()[0]), 1, 0, 0);
    // The triangle names control points 4, 1 and 3; only 1 lies within the
    // three entries, the other two corners are skipped.
    EXPECT_EQ(unused->controlPointUVs[0], glm::vec2(0.0f));
    EXPECT_EQ(unused->controlPointUVs[1], glm::vec2(1.0f, 0.0f));
    EXPECT_EQ(unused->controlPointUVs[2], glm::vec2(0.0f));
}

TEST(ModelImporter, ChecksTheHeapBetweenItsSteps) {
    win::setHeapCheck([] { return false; });
    Load load(kFixtures + "transforms.fbx");
    win::setHeapCheck(nullptr);
    // Twice per load and seven times per mesh.
    EXPECT_EQ(countOf(load.console, "_CrtCheckMemory failed !\n"), 2u + 7u * 3u);
    EXPECT_EQ(load.models.size(), 3u);
}

TEST(ModelImporter, LoadsASecondFileIntoTheSameList) {
    ModelImporter importer;
    testsupport::ConsoleCapture capture;
    importer.loadFile((kFixtures + "nested.fbx").c_str(), false);
    importer.loadFile((kFixtures + "transforms.fbx").c_str(), false);
    capture.finish();
    int count = 0;
    for (Model* m = importer.firstModel; m != nullptr; m = m->getNext()) ++count;
    EXPECT_EQ(count, 7);
}

// Gives a mesh one material for all its polygons, as exporters write it
// (our reader does not need it; Assimp does).
void addMaterialLayer(fbxtest::Record& geometry) {
    fbxtest::Record& element = geometry.add("LayerElementMaterial", {fbxtest::Value::i(0)});
    element.add("MappingInformationType", {fbxtest::Value::s("AllSame")});
    element.add("ReferenceInformationType", {fbxtest::Value::s("IndexToDirect")});
    element.add("Materials", {fbxtest::Value::ints32({0})});
    for (fbxtest::Record& layer : geometry.children)
        if (layer.name == "Layer") {
            fbxtest::Record& entry = layer.add("LayerElement");
            entry.add("Type", {fbxtest::Value::s("LayerElementMaterial")});
            entry.add("TypedIndex", {fbxtest::Value::i(0)});
            return;
        }
}

// A scene with every feature the import reads, made in code.
fbxtest::SceneRecords richScene(const std::string& texture = "") {
    using fbxtest::addLayer;
    using fbxtest::addLayerElement;
    fbxtest::SceneRecords s;
    const double t[3] = {3, -2, 7}, r[3] = {15, -30, 100}, sc[3] = {1.5, 0.5, 2};
    int64_t parent = s.addNode("Parent", 0, t, r, sc);
    std::vector<double> points;
    std::vector<int32_t> triangles;
    const int side = 6;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            points.insert(points.end(), {x * 0.5, y * 0.25, std::sin(x + y * 0.3)});
        }
    for (int y = 0; y + 1 < side; ++y)
        for (int x = 0; x + 1 < side; ++x) {
            int a = y * side + x, b = a + 1, c = a + side, d = c + 1;
            triangles.insert(triangles.end(), {a, b, ~d, a, d, ~c});
        }
    std::vector<double> normals, uvs;
    std::vector<int32_t> uvIndex;
    for (size_t m = 0; m < triangles.size(); ++m) {
        normals.insert(normals.end(), {std::cos(m * 0.1), std::sin(m * 0.1), 0.25 * (m % 3)});
        uvIndex.push_back(static_cast<int32_t>(m % 7));
    }
    for (int i = 0; i < 7; ++i) uvs.insert(uvs.end(), {i / 7.0, 1 - i / 9.0});
    fbxtest::Record& grid = s.addMesh(parent, points, triangles);
    addLayerElement(grid, "LayerElementNormal", 0, "ByPolygonVertex", "Direct", normals);
    addLayerElement(grid, "LayerElementUV", 0, "ByPolygonVertex", "IndexToDirect", uvs, uvIndex);
    addLayer(grid, 0, {{"LayerElementNormal", 0}, {"LayerElementUV", 0}});
    if (!texture.empty()) {
        addMaterialLayer(grid);
        s.addTexture(s.addMaterial(parent, "Grid"), "DiffuseColor", texture);
    }

    const double t2[3] = {0, 4, 0}, r2[3] = {0, 90, 0};
    int64_t child = s.addNode("Child", parent, t2, r2);
    fbxtest::Record& tri = s.addMesh(child, {0, 0, 0, 1, 0, 0, 0, 1, 0, 5, 5, 5}, {0, 1, -3, 3, 1, -1});
    addLayerElement(tri, "LayerElementNormal", 0, "ByVertice", "IndexToDirect", {0, 0, 1, 0, 1, 0}, {0, 1, 0, 1});
    addLayerElement(tri, "LayerElementUV", 0, "ByVertice", "Direct", {0, 0, 1, 0, 0, 1, 1, 1});
    addLayerElement(tri, "LayerElementUV", 1, "ByPolygonVertex", "Direct", {0.5, 0.5, 0.25, 0.25, 0, 0, 1, 1, 2, 2, 3, 3});
    addLayer(tri, 0, {{"LayerElementNormal", 0}, {"LayerElementUV", 0}});
    addLayer(tri, 1, {{"LayerElementUV", 1}});
    if (!texture.empty()) {
        addMaterialLayer(tri);
        s.addTexture(s.addMaterial(child, "Tri"), "DiffuseColor", texture + ".child");
    }
    return s;
}

template <typename T> bool sameBytes(const T* a, const T* b, int count) {
    return count == 0 || std::memcmp(a, b, sizeof(T) * static_cast<size_t>(count)) == 0;
}

void expectSameModel(const Model& a, const Model& b) {
    const int n = a.getPolygonVertexCount();
    ASSERT_EQ(n, b.getPolygonVertexCount());
    ASSERT_EQ(a.getControlPointCount(), b.getControlPointCount());
    EXPECT_EQ(a.getTriangleCount(), b.getTriangleCount());
    EXPECT_TRUE(sameBytes(a.getControlPoints(), b.getControlPoints(), a.getControlPointCount()));
    EXPECT_TRUE(sameBytes(a.getPositions(), b.getPositions(), n));
    EXPECT_TRUE(sameBytes(a.getNormals(), b.getNormals(), n));
    EXPECT_TRUE(sameBytes(a.getUVs(), b.getUVs(), n));
    EXPECT_TRUE(sameBytes(a.getControlPointIndices(), b.getControlPointIndices(), n));
    EXPECT_TRUE(sameBytes(a.controlPointNormals, b.controlPointNormals, n));
    EXPECT_TRUE(sameBytes(a.controlPointUVs, b.controlPointUVs, n));
}

TEST(ModelImporter, GivesIdenticalModelsForEveryFileForm) {
    fbxtest::SceneRecords scene = richScene();
    const std::string textPath = testfiles::scratchPath("rich.fbx");
    fbxtest::saveFile(textPath, fbxtest::writeText(scene.records()));
    Load text(textPath);
    ASSERT_EQ(text.models.size(), 2u) << text.console;
    const fbxtest::BinaryForm forms[] = {{7400, false}, {7400, true}, {7500, false}, {7500, true},
                                         {7400, true, true}, {7500, false, true}};
    for (const fbxtest::BinaryForm& form : forms) {
        const std::string label = std::to_string(form.version) + (form.compressArrays ? "z" : "") +
                                  (form.bigEndian ? "be" : "");
        SCOPED_TRACE("version " + label);
        const std::string path = testfiles::scratchPath("rich_" + label + ".fbx");
        fbxtest::saveFile(path, fbxtest::writeBinary(scene.records(), form));
        Load binary(path);
        ASSERT_EQ(binary.models.size(), 2u) << binary.console;
        EXPECT_EQ(binary.console, text.console);
        for (size_t i = 0; i < 2; ++i) expectSameModel(*text.models[i], *binary.models[i]);
    }
}

// Maya's cube as binary 6.1 (lists as runs of scalar values) and as
// big-endian 7.4 gives the same Model; Blender's mesh of empty lists a Model
// without triangles.
TEST(ModelImporter, ReadsTheExportersSamples) {
    Load six(kSamples + "maya_cube_6100_binary.fbx"), bigEndian(kSamples + "maya_cube_big_endian_7400_binary.fbx");
    ASSERT_EQ(six.models.size(), 1u) << six.console;
    ASSERT_EQ(bigEndian.models.size(), 1u) << bigEndian.console;
    EXPECT_EQ(six.console, "pCube1\n (Mesh)\n\n");
    EXPECT_EQ(six.models[0]->getControlPointCount(), 8);
    EXPECT_EQ(six.models[0]->getPolygonVertexCount(), 24);
    expectVec(glm::vec3(six.models[0]->getControlPoints()[0]), -0.5f, -0.5f, 0.5f);
    expectSameModel(*six.models[0], *bigEndian.models[0]);
    Load empty(kSamples + "blender_279_empty_cube_6100_ascii.fbx");
    ASSERT_EQ(empty.models.size(), 1u) << empty.console;
    EXPECT_EQ(empty.models[0]->getControlPointCount(), 0);
    EXPECT_EQ(empty.models[0]->getTriangleCount(), 0);
}

// Two nodes, the second below the first, each with its own transform and
// the same grid: one mesh shared by both, or a copy of it for each.
fbxtest::SceneRecords twoNodesOneGrid(bool shared) {
    fbxtest::SceneRecords s;
    const double t1[3] = {3, -2, 7}, r1[3] = {15, -30, 100}, t2[3] = {-4, 1, 0}, r2[3] = {0, 90, 45}, s2[3] = {2, 1, 2};
    int64_t first = s.addNode("First", 0, t1, r1);
    int64_t second = s.addNode("Second", first, t2, r2, s2);
    auto addGrid = [&s](int64_t node) {
        fbxtest::Record& grid = s.addMesh(node, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 1}, {0, 1, -3, 0, 2, -4});
        fbxtest::addLayerElement(grid, "LayerElementNormal", 0, "ByPolygonVertex", "Direct",
                                 {0, 0, 1, 0, 1, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 1, 0});
        fbxtest::addLayer(grid, 0, {{"LayerElementNormal", 0}});
        return grid.values[0].integer;
    };
    int64_t grid = addGrid(first);
    if (shared)
        s.connect(grid, second);
    else
        addGrid(second);
    return s;
}

// Each node that shares a mesh gets a Model of its own, placed by its own
// transform from the file's control points, as if each had its own copy.
TEST(ModelImporter, BakesASharedMeshForEachNodeByItsOwnTransform) {
    const std::string sharedPath = testfiles::scratchPath("shared.fbx"), copiedPath = testfiles::scratchPath("copied.fbx");
    fbxtest::saveFile(sharedPath, fbxtest::writeBinary(twoNodesOneGrid(true).records(), {7400, true}));
    fbxtest::saveFile(copiedPath, fbxtest::writeBinary(twoNodesOneGrid(false).records(), {7400, true}));
    Load shared(sharedPath), copied(copiedPath);
    ASSERT_EQ(shared.models.size(), 2u) << shared.console;
    ASSERT_EQ(copied.models.size(), 2u) << copied.console;
    EXPECT_EQ(shared.console, copied.console);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE("model " + std::to_string(i));
        expectSameModel(*shared.models[i], *copied.models[i]);
    }
    EXPECT_NE(shared.models[0]->getPositions()[1], shared.models[1]->getPositions()[1]);
}

// The same scenes in the layout of FBX 6.x, text and binary, give the
// Models and textures of their 7.x twins.
TEST(ModelImporter, ReadsFbx6FilesAsTheir7Twins) {
    const fbxtest::SceneRecords scenes[] = {richScene(), richScene("../Texturen/grid.png"), twoNodesOneGrid(true)};
    for (size_t k = 0; k < 3; ++k) {
        const fbxtest::SceneRecords& scene = scenes[k];
        const std::string twinPath = testfiles::scratchPath("twin7_" + std::to_string(k) + ".fbx");
        fbxtest::saveFile(twinPath, fbxtest::writeText(scene.records()));
        std::vector<std::string> paths{testfiles::scratchPath("twin6_" + std::to_string(k) + ".fbx")};
        fbxtest::saveFile(paths[0], fbxtest::writeText(scene.records6(), 6));
        for (bool bigEndian : {false, true}) {
            paths.push_back(testfiles::scratchPath("twin6_" + std::to_string(k) + (bigEndian ? "be" : "") + "b.fbx"));
            fbxtest::saveFile(paths.back(), fbxtest::writeBinary(scene.records6(), {6100, false, bigEndian}));
        }
        const std::vector<std::string> twinTextures = assimpcheck::ourDiffuseTextures(twinPath);
        ASSERT_EQ(twinTextures.size(), 2u);
        if (k == 1) {
            EXPECT_EQ(twinTextures[1], "../Texturen/grid.png.child");
        }
        for (const std::string& path : paths) EXPECT_EQ(assimpcheck::ourDiffuseTextures(path), twinTextures) << path;
        if (k == 1) continue;  // textures need a GL context to become Models'
        Load twin(twinPath);
        ASSERT_EQ(twin.models.size(), 2u) << twin.console;
        for (const std::string& path : paths) {
            SCOPED_TRACE(path);
            Load old(path);
            ASSERT_EQ(old.models.size(), 2u) << old.console;
            EXPECT_EQ(old.console, twin.console);
            for (size_t i = 0; i < 2; ++i) expectSameModel(*old.models[i], *twin.models[i]);
        }
    }
}

// A mesh large enough to be filled in slices on several threads, with more
// polygon vertices than control points and a node turned about all three
// axes: every entry must be what the rules give for it alone.
TEST(ModelImporter, FillsEveryEntryOfALargeMesh) {
    const int side = 121, points = side + 1;
    std::vector<double> vertices, normals, uvs;
    std::vector<int32_t> polygons, uvIndex;
    for (int y = 0; y < points; ++y)
        for (int x = 0; x < points; ++x) vertices.insert(vertices.end(), {x * 0.5, y * 0.25, std::sin(x * 0.3)});
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const int a = y * points + x, b = a + 1, c = a + points, d = c + 1;
            polygons.insert(polygons.end(), {a, b, ~d, a, d, ~c});
        }
    const int n = static_cast<int>(polygons.size());
    for (int m = 0; m < n; ++m) {
        normals.insert(normals.end(), {std::cos(m * 0.01), std::sin(m * 0.02), 0.5 + m % 5});
        uvIndex.push_back(m % 101);
    }
    for (int i = 0; i < 101; ++i) uvs.insert(uvs.end(), {i / 101.0, 1 - i / 37.0});
    fbxtest::SceneRecords scene;
    const double rotation[3] = {30, -40, 50};
    fbxtest::Record& mesh = scene.addMesh(scene.addNode("Grid", 0, nullptr, rotation), vertices, polygons);
    fbxtest::addLayerElement(mesh, "LayerElementNormal", 0, "ByPolygonVertex", "Direct", normals);
    fbxtest::addLayerElement(mesh, "LayerElementUV", 0, "ByPolygonVertex", "IndexToDirect", uvs, uvIndex);
    fbxtest::addLayer(mesh, 0, {{"LayerElementNormal", 0}, {"LayerElementUV", 0}});
    const std::string path = testfiles::scratchPath("large_grid.fbx");
    fbxtest::saveFile(path, fbxtest::writeBinary(scene.records(), {7400, true}));

    Load load(path, true);
    ASSERT_EQ(load.models.size(), 1u) << load.console;
    const Model& model = *load.models[0];
    ASSERT_EQ(model.getPolygonVertexCount(), n);
    std::vector<glm::vec2> lastCornerUV(static_cast<size_t>(points * points), glm::vec2(0.0f));
    int wrong = 0;
    for (int m = 0; m < n; ++m) {
        const int c = polygons[m] < 0 ? ~polygons[m] : polygons[m];
        const glm::vec2 uv(static_cast<float>(uvs[2 * (m % 101)]), static_cast<float>(uvs[2 * (m % 101) + 1]));
        const glm::vec3 file(static_cast<float>(normals[3 * m]), static_cast<float>(normals[3 * m + 1]),
                             static_cast<float>(normals[3 * m + 2]));
        glm::vec3 turned = glm::rotate(-file, glm::radians(30.0f), glm::vec3(1, 0, 0));
        turned = glm::rotate(turned, glm::radians(-40.0f), glm::vec3(0, 1, 0));
        turned = glm::rotate(turned, glm::radians(50.0f), glm::vec3(0, 0, 1));
        lastCornerUV[static_cast<size_t>(c)] = uv;
        const bool right = model.getControlPointIndices()[m] == c &&
                           model.getPositions()[m] == model.getControlPoints()[c] && model.getUVs()[m] == uv &&
                           model.getNormals()[m] == turned && model.controlPointNormals[m] == file;
        if (!right && ++wrong <= 5) ADD_FAILURE() << "polygon vertex " << m << " is not filled as it should be";
    }
    EXPECT_EQ(wrong, 0);
    for (int c = 0; c < n; ++c) {
        const glm::vec2 expected = c < points * points ? lastCornerUV[static_cast<size_t>(c)] : glm::vec2(0.0f);
        if (model.controlPointUVs[c] != expected && ++wrong <= 5) ADD_FAILURE() << "control point " << c;
    }
    EXPECT_EQ(wrong, 0);
}

void expectAssimpGeometry(const std::string& path) {
    SCOPED_TRACE(path);
    Load ours(path);
    assimpcheck::expectSameGeometry(ours.models, assimpcheck::readWithAssimp(path));
}

// Textures need a GL context to become Models' textures, so the names are
// compared at the reader here (the GL tests compare the game's own files).
void expectAssimpTextures(const std::string& path) {
    SCOPED_TRACE(path);
    std::vector<assimpcheck::AssimpMesh> theirs = assimpcheck::readWithAssimp(path);
    std::vector<std::string> ours = assimpcheck::ourDiffuseTextures(path);
    ASSERT_EQ(ours.size(), theirs.size());
    for (size_t i = 0; i < theirs.size(); ++i) {
        EXPECT_FALSE(ours[i].empty());
        EXPECT_EQ(ours[i], theirs[i].texture) << "mesh " << i;
    }
}

// Assimp reads neither 6.x nor big-endian files: ours in those forms are
// held to what Assimp makes of the same scene as little-endian 7.4.
TEST(ModelImporter, AgreesWithAssimpOnTheTwinOfFormsAssimpDoesNotRead) {
    const fbxtest::SceneRecords scene = richScene();
    const std::string twin = testfiles::scratchPath("assimp_twin.fbx");
    fbxtest::saveFile(twin, fbxtest::writeBinary(scene.records(), {7400, true}));
    const std::vector<assimpcheck::AssimpMesh> theirs = assimpcheck::readWithAssimp(twin);
    ASSERT_EQ(theirs.size(), 2u);
    const std::vector<std::pair<std::string, std::vector<uint8_t>>> forms = {
        {"7400zbe", fbxtest::writeBinary(scene.records(), {7400, true, true})},
        {"7500be", fbxtest::writeBinary(scene.records(), {7500, false, true})},
        {"6100", fbxtest::writeBinary(scene.records6(), {6100, false})},
        {"6100be", fbxtest::writeBinary(scene.records6(), {6100, false, true})}};
    for (const auto& form : forms) {
        const std::string path = testfiles::scratchPath("assimp_twin_" + form.first + ".fbx");
        fbxtest::saveFile(path, form.second);
        SCOPED_TRACE(path);
        Load ours(path);
        assimpcheck::expectSameGeometry(ours.models, theirs);
    }
}

// The import gives a mesh's normals and texture coordinates back once they
// are in its Model; a mesh that two nodes share must still give them to the
// second node's Model, and a mesh of its own after it is not disturbed.
TEST(ModelImporter, GivesASharedMeshsNormalsAndCoordinatesToEveryNode) {
    const std::vector<double> vertices = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
    const std::vector<int32_t> polygons = {0, 1, ~2, 1, 3, ~2};
    const std::vector<double> normals = {0, 0, 1, 0, 1, 0, 1, 0, 0, 0.5, 0.5, 0, 0, 0.5, 0.5, 0.5, 0, 0.5};
    const std::vector<double> uvs = {0.25, 0.5, 0.75, 1.0};
    const std::vector<int32_t> uvIndex = {0, 1, 0, 1, 1, 0};
    fbxtest::SceneRecords scene;
    auto addLayers = [&](fbxtest::Record& mesh) {
        fbxtest::addLayerElement(mesh, "LayerElementNormal", 0, "ByPolygonVertex", "Direct", normals);
        fbxtest::addLayerElement(mesh, "LayerElementUV", 0, "ByPolygonVertex", "IndexToDirect", uvs, uvIndex);
        fbxtest::addLayer(mesh, 0, {{"LayerElementNormal", 0}, {"LayerElementUV", 0}});
    };
    fbxtest::Record& shared = scene.addMesh(scene.addNode("First", 0), vertices, polygons);
    addLayers(shared);
    const int64_t sharedId = shared.values[0].integer;  // the record moves as more are added
    scene.connect(sharedId, scene.addNode("Second", 0));
    addLayers(scene.addMesh(scene.addNode("OwnMesh", 0), vertices, polygons));
    const std::string path = testfiles::scratchPath("shared_mesh.fbx");
    fbxtest::saveFile(path, fbxtest::writeBinary(scene.records(), {7400, true}));

    Load load(path);
    ASSERT_EQ(load.models.size(), 3u) << load.console;
    for (const Model* model : load.models) {
        SCOPED_TRACE(model == load.models[0] ? "first" : model == load.models[1] ? "second" : "own mesh");
        ASSERT_EQ(model->getPolygonVertexCount(), 6);
        for (int m = 0; m < 6; ++m) {
            expectVec(model->getNormals()[m], float(normals[3 * m]), float(normals[3 * m + 1]), float(normals[3 * m + 2]));
            expectVec(model->controlPointNormals[m], float(normals[3 * m]), float(normals[3 * m + 1]),
                      float(normals[3 * m + 2]));
            EXPECT_EQ(model->getUVs()[m], glm::vec2(float(uvs[2 * uvIndex[m]]), float(uvs[2 * uvIndex[m] + 1])));
        }
        // Control point 3 is named only by corner 1 of the second triangle.
        EXPECT_EQ(model->controlPointUVs[3], glm::vec2(0.75f, 1.0f));
    }
}

TEST(ModelImporter, AgreesWithAssimpOnWorldPositionsTrianglesAndTextures) {
    for (const char* fixture : {"transforms.fbx", "normals.fbx", "nested.fbx", "mends.fbx"})
        expectAssimpGeometry(kFixtures + fixture);
    for (bool textured : {false, true}) {
        fbxtest::SceneRecords scene = richScene(textured ? "../Texturen/grid.png" : "");
        std::vector<std::string> paths{testfiles::scratchPath(textured ? "assimp_t.fbx" : "assimp.fbx")};
        fbxtest::saveFile(paths[0], fbxtest::writeText(scene.records()));
        for (const fbxtest::BinaryForm& form : {fbxtest::BinaryForm{7400, true}, fbxtest::BinaryForm{7500, false}}) {
            paths.push_back(testfiles::scratchPath("assimp_" + std::to_string(form.version) + (textured ? "t" : "") + ".fbx"));
            fbxtest::saveFile(paths.back(), fbxtest::writeBinary(scene.records(), form));
        }
        for (const std::string& path : paths) {
            if (textured)
                expectAssimpTextures(path);
            else
                expectAssimpGeometry(path);
        }
    }
}

} // namespace
