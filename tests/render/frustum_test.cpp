#include "render/frustum.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "assets/model.h"
#include "render/renderer.h"
#include "render/windowsettings.h"

namespace {

// A renderer fresh from construction holds identity projection and view;
// nothing here needs a GL context.
class FrustumTest : public ::testing::Test {
protected:
    void SetUp() override { frustum.update(&renderer); }

    WindowSettings settings;
    Renderer renderer{&settings, 0};
    Frustum frustum;
};

TEST_F(FrustumTest, IdentityMatricesGiveTheUnitCubeInPlaneOrder) {
    const float expected[6][4] = {{-1, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1},
                                  {0, -1, 0, 1}, {0, 0, -1, 1}, {0, 0, 1, 1}};
    for (int i = 0; i < 6; ++i)
        for (int c = 0; c < 4; ++c)
            EXPECT_FLOAT_EQ(expected[i][c], frustum.planes[i][c]) << "plane " << i << " element " << c;
}

struct SphereCase {
    double x, y, z, radius;
    bool inside;
};

class FrustumSphereTest : public FrustumTest, public ::testing::WithParamInterface<SphereCase> {};

TEST_P(FrustumSphereTest, RejectsOnlySpheresWhollyBehindOnePlane) {
    const SphereCase& c = GetParam();
    EXPECT_EQ(c.inside, frustum.containsSphere(c.x, c.y, c.z, c.radius));
}

INSTANTIATE_TEST_SUITE_P(
    Boundaries, FrustumSphereTest,
    ::testing::Values(SphereCase{1, 0, 0, 0, false},      // on the right plane counts as outside
                      SphereCase{0.99, 0, 0, 0, true},
                      SphereCase{1.5, 0, 0, 0.5, false},  // distance -0.5 equals -r
                      SphereCase{1.5, 0, 0, 0.6, true},
                      SphereCase{0, 0, -1.2, 0.1, false}, // behind the far plane
                      SphereCase{0, -1.05, 0, 0.1, true},
                      // Near a corner, outside two planes by less than r each: the
                      // planes are never combined, so it stays in.
                      SphereCase{1.3, 1.3, 0, 0.35, true},
                      SphereCase{1.3, 1.3, 0, 0.3, false}));

TEST_F(FrustumTest, PlanesFollowProjectionTimesViewAndAreNormalised) {
    renderer.projection = glm::perspective(glm::radians(60.0f), 1.0f, 0.1f, 1000.0f);
    renderer.setView(glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, -50)));
    frustum.update(&renderer);
    for (const float* plane : frustum.planes)
        EXPECT_NEAR(1.0, plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2], 1e-5);
    // The camera sits at z = 50 looking down -z: the origin is 50 in front.
    EXPECT_NEAR(50.0 - 0.1, frustum.planes[Frustum::Near][3], 1e-3);
    EXPECT_TRUE(frustum.containsSphere(0, 0, 0, 1));
    EXPECT_FALSE(frustum.containsSphere(0, 0, 60, 1));      // behind the camera
    EXPECT_FALSE(frustum.containsSphere(0, 0, -1000, 1));   // beyond the far plane
    EXPECT_FALSE(frustum.containsSphere(60, 0, 0, 1));      // well right of the 30-degree half angle
    EXPECT_TRUE(frustum.containsSphere(25, 0, 0, 1));
}

TEST_F(FrustumTest, ModelTestsUseTheBoundingCentreOrThePosition) {
    Model model;
    model.setPosition(0, 0, 0);
    model.boundingSphere[0] = 5;
    model.boundingSphere[1] = 0;
    model.boundingSphere[2] = 0;
    model.boundingSphere[3] = 0.5;
    EXPECT_FALSE(frustum.containsBoundingSphere(&model));
    EXPECT_TRUE(frustum.containsModel(&model));
    model.setPosition(5, 0, 0);
    model.boundingSphere[0] = 0;
    EXPECT_TRUE(frustum.containsBoundingSphere(&model));
    EXPECT_FALSE(frustum.containsModel(&model));
}

} // namespace
