#include "assetgenerator.h"
#include "assimpmodel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using assetgen::AssetGenerator;
using assetgen::FbxScene;
using assetgen::ModelFile;
using assetgen::SceneNode;

namespace {

// The game opens its models by this path from its working directory.
std::string gamePath(const std::string& fileName) {
    return "../models/" + fileName;
}

glm::dvec3 faceNormal(const WorldTriangle& t) {
    return glm::cross(t.position[1] - t.position[0], t.position[2] - t.position[0]);
}

glm::dvec3 centroid(const WorldTriangle& t) {
    return (t.position[0] + t.position[1] + t.position[2]) / 3.0;
}

std::string testName(const testing::TestParamInfo<ModelFile>& info) {
    std::string name = info.param.fileName;
    std::replace(name.begin(), name.end(), '.', '_');
    return name;
}

class EveryModelFile : public testing::TestWithParam<ModelFile> {
protected:
    void SetUp() override { ASSERT_TRUE(model.load(gamePath(GetParam().fileName))) << model.error(); }
    AssimpModel model;
};

} // namespace

namespace assetgen {
// Test names and messages show the file name rather than the bytes of the record.
void PrintTo(const ModelFile& file, std::ostream* out) {
    *out << file.fileName;
}
} // namespace assetgen

TEST_P(EveryModelFile, HoldsTheSceneAsTexturedTriangleMeshes) {
    const FbxScene scene = GetParam().build();
    ASSERT_FALSE(model.meshes().empty());
    ASSERT_EQ(model.meshes().size(), scene.nodes().size());
    for (const SceneNode& node : scene.nodes()) {
        auto found = std::find_if(model.meshes().begin(), model.meshes().end(),
                                  [&](const WorldMesh& mesh) { return mesh.nodeName == node.name; });
        ASSERT_NE(found, model.meshes().end()) << node.name;
        EXPECT_TRUE(found->onlyTriangles) << node.name;
        EXPECT_TRUE(found->hasNormals) << node.name;
        EXPECT_TRUE(found->hasUvs) << node.name;
        EXPECT_EQ(found->triangleCount, node.mesh.triangleCount()) << node.name;
        EXPECT_EQ(found->diffuseTexture, node.texture) << node.name;
        EXPECT_TRUE(std::filesystem::exists(found->diffuseTexture)) << found->diffuseTexture;
    }
}

TEST_P(EveryModelFile, FrontFacesWindCounterClockwiseAboutTheirNormals) {
    // Back faces are culled: a triangle whose winding disagrees with its
    // normals would vanish or be lit from behind.
    int wrong = 0, total = 0;
    for (const WorldMesh& mesh : model.meshes())
        for (const WorldTriangle& t : mesh.triangles) {
            ++total;
            const glm::dvec3 normal = t.normal[0] + t.normal[1] + t.normal[2];
            if (glm::dot(faceNormal(t), normal) <= 0.0)
                ++wrong;
        }
    EXPECT_GT(total, 0);
    EXPECT_EQ(wrong, 0) << "of " << total << " triangles";
}

INSTANTIATE_TEST_SUITE_P(Assets, EveryModelFile, testing::ValuesIn(AssetGenerator::modelFiles()), testName);

namespace {

struct SizeCase {
    const char* file;
    glm::dvec3 size;  // of the object's physics shape
};

// Ball: sphere of radius 1; crates: boxes of half size 4 and 18; door: box of
// half extents (2, 57, 73); platform: (12, 0.5, 12); enemy: trigger of half
// extents 4.
const SizeCase kSizes[] = {{"sphere.FBX", {2.0, 2.0, 2.0}},    {"crate.FBX", {8.0, 8.0, 8.0}},
                           {"bigCrate.FBX", {36.0, 36.0, 36.0}}, {"door3.FBX", {4.0, 114.0, 146.0}},
                           {"door.FBX", {24.0, 1.0, 24.0}},     {"cylenemy.FBX", {8.0, 8.0, 8.0}}};

} // namespace

TEST(ModelSizes, ObjectsMatchTheirPhysicsShapesAroundTheirOrigin) {
    for (const SizeCase& c : kSizes) {
        AssimpModel model;
        ASSERT_TRUE(model.load(gamePath(c.file))) << c.file;
        glm::dvec3 lo, hi;
        model.bounds(lo, hi);
        const double tolerance = 0.01 * std::max({c.size.x, c.size.y, c.size.z});
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(hi[axis] - lo[axis], c.size[axis], 0.01 * c.size[axis]) << c.file << " axis " << axis;
            EXPECT_NEAR((hi[axis] + lo[axis]) * 0.5, 0.0, tolerance) << c.file << " axis " << axis;
        }
    }
}

TEST(ModelSizes, BallIsRoundWithRadiusOne) {
    AssimpModel model;
    ASSERT_TRUE(model.load(gamePath("sphere.FBX")));
    for (const WorldMesh& mesh : model.meshes())
        for (const WorldTriangle& t : mesh.triangles)
            for (const glm::dvec3& p : t.position)
                ASSERT_NEAR(glm::length(p), 1.0, 0.01);
}

TEST(SkyBox, SurroundsEveryCameraPlaceOfBothLevelsWithinTheFarPlane) {
    AssimpModel model;
    ASSERT_TRUE(model.load(gamePath("skybox.FBX")));
    glm::dvec3 lo, hi;
    model.bounds(lo, hi);
    // Where the camera can be: 26 across from the ball and 14 above it,
    // wherever the ball goes before a level is built again: over level 0
    // (outer walls x -484 to 264, z -114 to 204) and level 1 (x -254 to 204,
    // z -194 to 199), 10 beyond those walls as it falls, down to y -180 where
    // the level is lost, and up by the rise of U held for a second (30) over
    // the highest floors (level 0's terrace at -1, level 1's islands at 96.5).
    const glm::dvec3 reach[2][2] = {{{-520.0, -166.0, -150.0}, {300.0, 44.0, 240.0}},
                                    {{-290.0, -166.0, -230.0}, {240.0, 141.5, 235.0}}};
    const double farPlane = 1000.0;
    for (const auto& box : reach)
        for (int corner = 0; corner < 8; ++corner) {
            const glm::dvec3 camera(box[corner & 1].x, box[(corner >> 1) & 1].y, box[(corner >> 2) & 1].z);
            EXPECT_TRUE(glm::all(glm::greaterThan(camera, lo)) && glm::all(glm::lessThan(camera, hi)))
                << "camera at " << camera.x << " " << camera.y << " " << camera.z << " is outside the sky";
            const glm::dvec3 farthest(camera.x - lo.x > hi.x - camera.x ? lo.x : hi.x,
                                      camera.y - lo.y > hi.y - camera.y ? lo.y : hi.y,
                                      camera.z - lo.z > hi.z - camera.z ? lo.z : hi.z);
            EXPECT_LT(glm::distance(camera, farthest), farPlane)
                << "camera at " << camera.x << " " << camera.y << " " << camera.z;
        }
}

TEST(SkyBox, FacesTheInside) {
    AssimpModel model;
    ASSERT_TRUE(model.load(gamePath("skybox.FBX")));
    glm::dvec3 lo, hi;
    model.bounds(lo, hi);
    const glm::dvec3 middle = (lo + hi) * 0.5;
    for (const WorldMesh& mesh : model.meshes())
        for (const WorldTriangle& t : mesh.triangles)
            EXPECT_GT(glm::dot(faceNormal(t), middle - centroid(t)), 0.0);
}

TEST(NullQuad, IsOneQuadOfTwoTriangles) {
    AssimpModel model;
    ASSERT_TRUE(model.load(gamePath("nullquad.FBX")));
    ASSERT_EQ(model.meshes().size(), 1u);
    EXPECT_EQ(model.meshes()[0].triangleCount, 2);
    EXPECT_EQ(model.meshes()[0].diffuseTexture, "../Texturen/null.png");
}
