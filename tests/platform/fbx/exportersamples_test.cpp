// Files written by real exporters: binary 6.1 lists as runs of scalar
// values, a big-endian file, empty text lists, and a file before 6.0, which
// is refused with its reason rather than read as an empty scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fbxsdk.h"
#include "platform/fbx/sdkfixture.h"

namespace {

// Tests run in the build folder; the samples stand beside the checkout.
const std::string kSamples = "../../shared/fbx-samples/";

class ExporterSample : public SdkFixture {
protected:
    // Imports into the fixture's scene. False when either step fails, with the importer's error
    // string set.
    bool load(const std::string& name) {
        return importer->Initialize((kSamples + name).c_str()) && importer->Import(scene);
    }

    // Every mesh node of the scene, depth first.
    std::vector<KFbxNode*> meshNodes() {
        // A stack gives depth-first order. Children are pushed last to first, so the first child
        // is popped first and nodes come out in file order, the root included when it holds a
        // mesh.
        std::vector<KFbxNode*> found, pending{scene->GetRootNode()};
        while (!pending.empty()) {
            KFbxNode* node = pending.back();
            pending.pop_back();
            if (node->GetMesh() != nullptr) found.push_back(node);
            for (int i = node->GetChildCount() - 1; i >= 0; --i) pending.push_back(node->GetChild(i));
        }
        return found;
    }
};

// The smallest and largest of the control points' coordinates.
std::pair<double, double> extent(KFbxMesh* mesh) {
    // The sentinels come back unchanged for a mesh with no control points.
    double low = 1e300, high = -1e300;
    for (int i = 0; i < mesh->GetControlPointsCount(); ++i)
        for (int k = 0; k < 3; ++k) {
            low = std::min(low, mesh->GetControlPoints()[i][k]);
            high = std::max(high, mesh->GetControlPoints()[i][k]);
        }
    return {low, high};
}

struct CubeSample {
    const char* file;
    const char* meshName;
};

class CubeSamples : public ExporterSample, public ::testing::WithParamInterface<CubeSample> {};

// A unit cube: 8 control points from -0.5 to 0.5, six quadrilaterals.
TEST_P(CubeSamples, ReadAsTheCubeTheyHold) {
    ASSERT_TRUE(load(GetParam().file)) << importer->GetLastErrorString();
    std::vector<KFbxNode*> meshes = meshNodes();
    ASSERT_EQ(meshes.size(), 1u);
    EXPECT_STREQ(meshes[0]->GetName(), GetParam().meshName);
    KFbxMesh* cube = meshes[0]->GetMesh();
    ASSERT_EQ(cube->GetControlPointsCount(), 8);
    EXPECT_EQ(extent(cube), std::make_pair(-0.5, 0.5));
    ASSERT_EQ(cube->GetPolygonCount(), 6);
    for (int p = 0; p < 6; ++p) EXPECT_EQ(cube->GetPolygonSize(p), 4);
    KFbxLayer* layer = cube->GetLayer(0);
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(layer->GetNormals(), nullptr);
    // 24 normals is one per polygon corner, 6 quads × 4.
    EXPECT_EQ(layer->GetNormals()->GetDirectArray().GetCount(), 24);
    KFbxVector4 normal = layer->GetNormals()->GetDirectArray().GetAt(0);
    // The first normal must be of unit length.
    EXPECT_DOUBLE_EQ(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2], 1.0);
    ASSERT_NE(layer->GetUVs(), nullptr);
    EXPECT_GT(layer->GetUVs()->GetDirectArray().GetCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Fbx, CubeSamples,
                         ::testing::Values(CubeSample{"maya_cube_6100_binary.fbx", "pCube1"},
                                           CubeSample{"maya_cube_big_endian_7400_binary.fbx", "pCube1"}),
                         [](const ::testing::TestParamInfo<CubeSample>& info) {
                             // Names each case by its file name without the four characters of
                             // ".fbx", for example "maya_cube_6100_binary".
                             return std::string(info.param.file).substr(0, std::string(info.param.file).size() - 4);
                         });

TEST_F(ExporterSample, ReadsBothMeshesOfAZBrushFile) {
    ASSERT_TRUE(load("zbrush_d20_6100_binary.fbx")) << importer->GetLastErrorString();
    std::vector<KFbxNode*> meshes = meshNodes();
    ASSERT_EQ(meshes.size(), 2u);
    // The order of the meshes is the traversal order, so the first mesh found is the 20-sided one.
    EXPECT_STREQ(meshes[0]->GetName(), "20 Sided");
    EXPECT_EQ(meshes[0]->GetMesh()->GetControlPointsCount(), 12);
    EXPECT_EQ(meshes[0]->GetMesh()->GetPolygonCount(), 20);
    EXPECT_EQ(meshes[1]->GetMesh()->GetControlPointsCount(), 14);
}

TEST_F(ExporterSample, ReadsEmptyTextListsAsEmpty) {
    ASSERT_TRUE(load("blender_279_empty_cube_6100_ascii.fbx")) << importer->GetLastErrorString();
    std::vector<KFbxNode*> meshes = meshNodes();
    ASSERT_EQ(meshes.size(), 1u);
    EXPECT_STREQ(meshes[0]->GetName(), "Cube");
    KFbxMesh* empty = meshes[0]->GetMesh();
    EXPECT_EQ(empty->GetControlPointsCount(), 0);
    EXPECT_EQ(empty->GetPolygonCount(), 0);
    ASSERT_NE(empty->GetLayer(0), nullptr);
    ASSERT_NE(empty->GetLayer(0)->GetNormals(), nullptr);
    EXPECT_EQ(empty->GetLayer(0)->GetNormals()->GetDirectArray().GetCount(), 0);
}

TEST_F(ExporterSample, RefusesAFileBefore6WithItsVersion) {
    EXPECT_FALSE(load("max2009_cube_texture_5800_ascii.fbx"));
    EXPECT_STREQ(importer->GetLastErrorString(), "FBX files before version 6.0 are not read (version 5800)");
    // The refused file leaves the root with no children rather than a partly read scene.
    EXPECT_EQ(scene->GetRootNode()->GetChildCount(), 0);
}

} // namespace
