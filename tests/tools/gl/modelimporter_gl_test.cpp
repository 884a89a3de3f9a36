/*
 * Loads every model file the generator lists through the game's ModelImporter, from ../models as
 * the game does. It checks the result against the scene the generator builds and against Assimp's
 * independent reading: one textured model per mesh node, the same world-space bounds per mesh, and
 * vertex normals facing out of their faces. It needs a current GL context and skips when none
 * opens. Models are matched to nodes and to Assimp meshes by their position in each list.
 */
#include "assetgenerator.h"
#include "assets/image.h"
#include "assets/model.h"
#include "assets/modelimporter.h"
#include "support/consolecapture.h"
#include "support/glcontext.h"
#include "tools/assimpmodel.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using assetgen::AssetGenerator;
using assetgen::FbxScene;
using assetgen::ModelFile;

namespace assetgen {
// Found by argument lookup, so failing tests print the parameter as its file name.
void PrintTo(const ModelFile& file, std::ostream* out) {
    *out << file.fileName;
}
} // namespace assetgen

namespace {

std::string gamePath(const std::string& fileName) {
    // The path is relative to the working directory the tests run in.
    return "../models/" + fileName;
}

std::string testName(const testing::TestParamInfo<ModelFile>& info) {
    std::string name = info.param.fileName;
    // Test names allow only letters, digits and underscores, so "nullquad.FBX" becomes
    // "nullquad_FBX".
    std::replace(name.begin(), name.end(), '.', '_');
    return name;
}

std::vector<Model*> modelsOf(const ModelImporter& importer) {
    std::vector<Model*> models;
    // Follows getNext from firstModel until null, keeping the list's order.
    for (Model* m = importer.firstModel; m; m = m->getNext())
        models.push_back(m);
    return models;
}

// Every file the game loads, read by the game's importer as the level does.
class ImportedModelFile : public testing::TestWithParam<ModelFile> {
protected:
    void SetUp() override {
        if (!testsupport::ensureGlContext())
            GTEST_SKIP() << "no GL context";
        // Captures the importer's console output so that the tests can search it.
        testsupport::ConsoleCapture quiet;
        importer.loadFile(gamePath(GetParam().fileName).c_str(), false);
        console = quiet.finish();
        models = modelsOf(importer);
    }
    ModelImporter importer;
    std::vector<Model*> models;
    std::string console;
};

} // namespace

TEST_P(ImportedModelFile, GivesOneTexturedTriangleModelPerMeshNode) {
    const FbxScene scene = GetParam().build();
    ASSERT_EQ(models.size(), scene.nodes().size()) << console;
    EXPECT_EQ(console.find("buffer overflow"), std::string::npos) << console;
    for (size_t i = 0; i < models.size(); ++i) {
        const Model& model = *models[i];
        const int triangles = scene.nodes()[i].mesh.triangleCount();
        EXPECT_EQ(model.getTriangleCount(), triangles) << scene.nodes()[i].name;
        // Triangles are drawn unindexed with three corners each, so 4 triangles give 12.
        EXPECT_EQ(model.getDrawCount(), 3 * triangles) << scene.nodes()[i].name;
        EXPECT_LE(model.getControlPointCount(), model.getPolygonVertexCount());
        EXPECT_NE(model.texture, 0u) << scene.nodes()[i].name;
        ASSERT_NE(model.getImage(), nullptr) << scene.nodes()[i].name;
        EXPECT_EQ(model.getImage()->getFormat(), GL_RGBA);
        EXPECT_GT(model.getImage()->getWidth(), 0) << scene.nodes()[i].texture << " did not load";
    }
}

TEST_P(ImportedModelFile, AgreesWithAssimpOnWhereEveryMeshLies) {
    AssimpModel reference;
    ASSERT_TRUE(reference.load(gamePath(GetParam().fileName))) << reference.error();
    ASSERT_EQ(models.size(), reference.meshes().size());
    for (size_t i = 0; i < models.size(); ++i) {
        glm::dvec3 lo(1e300), hi(-1e300);
        for (const WorldTriangle& t : reference.meshes()[i].triangles)
            for (const glm::dvec3& p : t.position) {
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
            }
        // The tolerance scales with the box: a 200-unit diagonal allows 0.02, and anything under
        // one unit allows 1e-4.
        const double tolerance = 1e-4 * std::max(1.0, glm::length(hi - lo));
        glm::dvec3 ownLo(1e300), ownHi(-1e300);
        // Takes the draw count as the number of positions to read.
        for (int k = 0; k < models[i]->getDrawCount(); ++k) {
            const glm::dvec3 p(models[i]->getPositions()[k]);
            ownLo = glm::min(ownLo, p);
            ownHi = glm::max(ownHi, p);
        }
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(ownLo[axis], lo[axis], tolerance) << reference.meshes()[i].nodeName << " axis " << axis;
            EXPECT_NEAR(ownHi[axis], hi[axis], tolerance) << reference.meshes()[i].nodeName << " axis " << axis;
        }
    }
}

TEST_P(ImportedModelFile, NormalsPointOutOfTheFrontFacesInWorldSpace) {
    // The importer turns normals with the node's rotation: a turned node (the
    // door, the gem's pavilion) must still light and cull its faces right.
    int wrong = 0;
    for (const Model* model : models)
        for (int t = 0; t < model->getTriangleCount(); ++t) {
            const glm::vec3 a(model->getPositions()[3 * t]), b(model->getPositions()[3 * t + 1]),
                c(model->getPositions()[3 * t + 2]);
            // The corners' winding fixes this direction as the face's front; a normal at right
            // angles, with a dot product of zero, also counts as wrong.
            const glm::vec3 face = glm::cross(b - a, c - a);
            for (int k = 0; k < 3; ++k)
                wrong += glm::dot(face, model->getNormals()[3 * t + k]) <= 0.0f;
        }
    EXPECT_EQ(wrong, 0);
}

// Creates one instance of the three tests for each file in modelFiles(), named by testName.
INSTANTIATE_TEST_SUITE_P(Assets, ImportedModelFile, testing::ValuesIn(AssetGenerator::modelFiles()), testName);

TEST(ImportedNullQuad, CarriesTheZeroAsA62By80Picture) {
    if (!testsupport::ensureGlContext())
        GTEST_SKIP() << "no GL context";
    ModelImporter importer;
    testsupport::ConsoleCapture quiet;
    // Only the first model's image is checked.
    importer.loadFile(gamePath("nullquad.FBX").c_str(), false);
    quiet.finish();
    ASSERT_NE(importer.firstModel, nullptr);
    const Image* zero = importer.firstModel->getImage();
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(zero->getWidth(), 62);
    EXPECT_EQ(zero->getHeight(), 80);
}
