/*
 * Checks ShadowMap's GL set-up on the test context: the +X cube-face matrix, a 1024 x 768 depth
 * texture behind a framebuffer, and a square cube depth map with a layered framebuffer. It also
 * checks the switch of framebuffer, culling, viewport and colour writes between the shadow pass
 * and the window. Tests leave this state behind, and TearDown resets it, so each test starts from
 * the default framebuffer.
 */
#include "render/shadowmap.h"

#include <gtest/gtest.h>

#include "support/glcontext.h"

namespace {

class ShadowMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testsupport::ensureGlContext()) GTEST_SKIP() << "no GL context";
        // Drains errors left by earlier tests, so every glGetError check here sees only this
        // test's calls.
        while (glGetError() != GL_NO_ERROR) {
        }
    }
    void TearDown() override {
        // Rebinds the window, sets a 256 x 256 viewport and turns culling off, since the methods
        // here leave a framebuffer bound, the viewport resized and the cull mode changed.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, 256, 256);
        glDisable(GL_CULL_FACE);
    }
};

TEST_F(ShadowMapTest, FaceMatrixTurnsTheViewOntoThePositiveXFace) {
    ShadowMap shadow;
    shadow.createFaceMatrix();
    ASSERT_NE(nullptr, shadow.faceMatrix);
    glm::vec4 mapped = *shadow.faceMatrix * glm::vec4(1, 2, 3, 1);
    // Traced: (1, 2, 3) becomes (-3, -2, -1), so x' = -z, y' = -y and z' = -x, while w stays 1.
    EXPECT_EQ(glm::vec4(-3, -2, -1, 1), mapped);
    shadow.release();
    EXPECT_EQ(nullptr, shadow.faceMatrix);
}

TEST_F(ShadowMapTest, DepthMapFramebufferIsCompleteAndStaysBound) {
    ShadowMap shadow;
    shadow.createDepthMap();
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    // createDepthMap leaves its framebuffer bound rather than returning to the window.
    EXPECT_EQ(static_cast<GLint>(shadow.depthFramebuffer), bound);
    EXPECT_EQ(static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE), glCheckFramebufferStatus(GL_FRAMEBUFFER));
    GLint width = 0, height = 0;
    glBindTexture(GL_TEXTURE_2D, shadow.depthTexture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    EXPECT_EQ(1024, width);
    EXPECT_EQ(768, height);
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

// Cube faces must be square; the 2-D map's 1024 x 768 would be refused.
TEST_F(ShadowMapTest, CubeMapHasSquareFacesAndACompleteLayeredFramebuffer) {
    ShadowMap shadow;
    shadow.createCubeDepthMap();
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
    shadow.createCubeFramebuffer();
    EXPECT_EQ(static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE), glCheckFramebufferStatus(GL_FRAMEBUFFER));
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // createCubeFramebuffer also sets the viewport to one face, cubeWidth on both sides.
    EXPECT_EQ(shadow.cubeWidth, viewport[2]);
    EXPECT_EQ(shadow.cubeWidth, viewport[3]);
    EXPECT_EQ(shadow.cubeWidth, shadow.cubeHeight);
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

TEST_F(ShadowMapTest, PassSwitchesIntoTheDepthMapAndBackToTheWindow) {
    ShadowMap shadow;
    shadow.createDepthMap();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // A non-black window colour shows, after endShadowPass, whether the window was cleared; the
    // clear colour is reset to 0 so that such a clear gives black.
    glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0, 0, 0, 0);

    shadow.beginShadowPass();
    GLint bound = 0, cull = 0, viewport[4] = {0, 0, 0, 0};
    GLboolean colorMask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    glGetIntegerv(GL_CULL_FACE_MODE, &cull);
    glGetBooleanv(GL_COLOR_WRITEMASK, colorMask);
    EXPECT_EQ(static_cast<GLint>(shadow.depthFramebuffer), bound);
    // While depth is written, front faces are culled and colour writes are off.
    EXPECT_EQ(GL_FRONT, cull);
    EXPECT_EQ(GL_FALSE, colorMask[0]);

    shadow.endShadowPass();
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    glGetIntegerv(GL_CULL_FACE_MODE, &cull);
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetBooleanv(GL_COLOR_WRITEMASK, colorMask);
    EXPECT_EQ(0, bound);
    // endShadowPass sets a 1024 x 768 viewport and back-face culling.
    EXPECT_EQ(1024, viewport[2]);
    EXPECT_EQ(768, viewport[3]);
    for (GLboolean channel : colorMask) EXPECT_EQ(GL_TRUE, channel);
    EXPECT_EQ(GL_BACK, cull);
    unsigned char pixel[4] = {1, 1, 1, 1};
    testsupport::readPixel(10, 10, pixel);
    for (unsigned char channel : pixel) EXPECT_EQ(0, channel) << "colour buffer cleared";
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

} // namespace
