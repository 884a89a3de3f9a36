#include "game/levelcontent.h"

#include <gtest/gtest.h>

#include <string>

#include "assets/modelimporter.h"
#include "game/contentworld.h"
#include "game/enemy.h"
#include "game/satellite.h"
#include "render/frustum.h"
#include "render/renderer.h"
#include "render/windowsettings.h"
#include "support/consolecapture.h"
#include "support/glcontext.h"

namespace {

using gametest::ContentWorld;
using gametest::fillTriangles;

// Every drawn Model kind has its own triangle count, so the primitives that
// GL reports for a whole pass tell which Models were drawn how often.
const int kGemMeshA = 1, kGemMeshB = 2, kOrb = 5, kCrate = 11, kBigCrate = 23, kDoor = 47,
          kEnemy = 97, kMace = 199;

const float kHalfPi = 1.5707963267948966f;

class ContentDrawPass : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (!testsupport::ensureGlContext()) GTEST_SKIP() << "no GL context";
        renderer = new Renderer(&settings, 0);
        testsupport::ConsoleCapture quiet;
        renderer->loadVertexShader();
        renderer->loadFragmentShader();
        renderer->linkProgram();
        renderer->initMatrices();
        quiet.finish();

        gametest::TemplateSizes sizes;
        sizes.crate = kCrate;
        sizes.bigCrate = kBigCrate;
        sizes.door = kDoor;
        sizes.enemy = kEnemy;
        level = new ContentWorld(0, sizes, renderer);
        content = level->content;

        // The gem importer's two Models stand in for every gem; the orb
        // circles the first of them.
        importer.appendModel();
        makeMesh(*importer.lastModel, kGemMeshA);
        importer.appendModel();
        makeMesh(*importer.lastModel, kGemMeshB);
        makeMesh(orbMesh, kOrb);
        gemSatellite.copyFrom(orbMesh);
        importer.firstModel->setHasSatellite(true);
        importer.firstModel->setSatellite(&gemSatellite);
        content->setGemImporter(&importer);

        makeMesh(maceMesh, kMace);
        content->setEnemySatelliteMesh(&maceMesh);
        content->computeBoundingSpheres();

        // The slab -250 <= x <= 0; the other four planes hold everything.
        const float slab[6][4] = {{-1, 0, 0, 0}, {1, 0, 0, 250}, {0, 0, 0, 1},
                                  {0, 0, 0, 1},  {0, 0, 0, 1},   {0, 0, 0, 1}};
        for (int p = 0; p < 6; ++p)
            for (int k = 0; k < 4; ++k) frustum.planes[p][k] = slab[p][k];
    }

    void TearDown() override {
        delete level;
        delete renderer;
    }

    void makeMesh(Model& model, int triangles) {
        fillTriangles(model, triangles, 1.0f);
        renderer->uploadModel(&model);
        model.computeBoundingSphere();
    }

    // Triangles the pass handed to GL; the pass must raise no GL error.
    unsigned drawnTriangles(bool culling) {
        GLuint query = 0;
        glGenQueries(1, &query);
        testsupport::ConsoleCapture out;
        glBeginQuery(GL_PRIMITIVES_GENERATED, query);
        if (GetParam())
            content->drawClientArrays(renderer, true, 2, &frustum, false, culling);
        else
            content->drawBufferObjects(renderer, true, 2, &frustum, false, culling);
        glEndQuery(GL_PRIMITIVES_GENERATED);
        renderer->checkGlError();
        EXPECT_EQ("", out.finish());
        GLuint triangles = 0;
        glGetQueryObjectuiv(query, GL_QUERY_RESULT, &triangles);
        glDeleteQueries(1, &query);
        return triangles;
    }

    WindowSettings settings;
    Renderer* renderer = nullptr;
    ContentWorld* level = nullptr;
    LevelContent* content = nullptr;
    ModelImporter importer;
    Model orbMesh, maceMesh;
    Satellite gemSatellite;
    Frustum frustum;
};

TEST_P(ContentDrawPass, WithoutCullingDrawsEveryVisibleObjectWithItsSatellite) {
    const unsigned perGem = kGemMeshA + kGemMeshB + kOrb;
    const unsigned perEnemy = kEnemy + kMace;
    // 10 visible gems ("cube4" is hidden), both crates, the door, both enemies.
    EXPECT_EQ(10 * perGem + kCrate + kBigCrate + kDoor + 2 * perEnemy, drawnTriangles(false));

    content->handleTrigger("cube0");
    content->enemies[1].hide();
    EXPECT_EQ(9 * perGem + kCrate + kBigCrate + kDoor + perEnemy, drawnTriangles(false));
}

TEST_P(ContentDrawPass, WithCullingDrawsOnlyWhatTheFrustumMaySee) {
    // In the slab: gems 0, 1, 3 and 5, "crate0" and "enemy0"; the door at
    // x -261 and the rest lie outside.
    content->getEnemySatellite()->setAngle(kHalfPi); // puts it at x +1, outside alone
    EXPECT_EQ(4 * (kGemMeshA + kGemMeshB + kOrb) + kCrate + kEnemy + kMace, drawnTriangles(true));

    // The gem satellite went on to the last visible gem, culled, without being drawn there.
    EXPECT_EQ(glm::vec3(233, -151, 170), gemSatellite.getPosition());
    // The enemy satellite was drawn beside "enemy0" though it lies outside
    // by itself; culled "enemy1" took it nowhere.
    glm::vec3 mace = content->getEnemySatellite()->getPosition();
    EXPECT_FLOAT_EQ(1.0f, mace.x);
    EXPECT_FLOAT_EQ(-152.0f, mace.y);
    EXPECT_NEAR(-6.5f, mace.z, 1e-5);
    EXPECT_FALSE(frustum.containsModel(content->getEnemySatellite()));
    // The shared gem Models keep the last gem's place.
    EXPECT_EQ(glm::vec3(233, -151, 165), importer.firstModel->getNext()->getPosition());
}

INSTANTIATE_TEST_SUITE_P(Paths, ContentDrawPass, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "clientArrays" : "bufferObjects");
                         });

} // namespace
