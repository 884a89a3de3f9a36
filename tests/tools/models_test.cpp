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

// The game puts the box's origin on the eye: from there all of it must lie
// beyond the near plane (0.1) and within the far plane (1000), or the view
// volume would cut a hole into the sky.
TEST(SkyBox, StandsAroundItsOriginBetweenTheNearAndTheFarPlane) {
    AssimpModel model;
    ASSERT_TRUE(model.load(gamePath("skybox.FBX")));
    glm::dvec3 lo, hi;
    model.bounds(lo, hi);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(lo[axis], -hi[axis], 1e-3) << "axis " << axis;
        EXPECT_GT(hi[axis], 0.1) << "axis " << axis;
    }
    EXPECT_LT(glm::length(glm::max(glm::abs(lo), glm::abs(hi))), 1000.0);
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
