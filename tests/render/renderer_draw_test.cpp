#include "render/renderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "assets/image.h"
#include "assets/model.h"
#include "render/light.h"
#include "render/shaderprogram.h"
#include "render/windowsettings.h"
#include "support/consolecapture.h"
#include "support/glcontext.h"
#include "pictures.h"

namespace {

const int kSide = 256;

// Four texels of distinct colours, so both the placement and the texture
// coordinates of a draw show in its pixels.
Image* checkerImage() {
    static const unsigned char kTexels[4][4] = {
        {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
    return rgbaPicture(2, 2, [](int i, unsigned char* rgba) { std::memcpy(rgba, kTexels[i], 4); });
}

// A rectangle in the z = 0 plane from (x0, y0) to (x1, y1), two counter-
// clockwise triangles over the four corners as control points.
void makeRectangle(Model& model, float x0, float y0, float x1, float y1) {
    const glm::vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const int cornerOfVertex[6] = {0, 1, 2, 0, 2, 3};
    model.setControlPointCount(4);
    model.setPolygonVertexCount(6);
    model.allocateArrays();
    for (int c = 0; c < 4; ++c) {
        model.controlPoints[c] =
            glm::vec4(x0 + corners[c].x * (x1 - x0), y0 + corners[c].y * (y1 - y0), 0, 1);
        model.controlPointUVs[c] = corners[c];
        model.controlPointNormals[c] = glm::vec3(0, 0, 1);
    }
    for (int i = 0; i < 6; ++i) {
        int c = cornerOfVertex[i];
        model.controlPointIndices[i] = c;
        model.positions[i] = model.controlPoints[c];
        model.normals[i] = glm::vec3(0, 0, 1);
        model.uvs[i] = corners[c];
    }
}

// Overlapping cells in rows from the lower left, two triangles each, each
// cell the colour of one texel of the checker (cycling through the four), so
// the picture shows whether every cell was drawn and in which order.
void makeOverlappingCells(Model& model, int columns, int rows) {
    const glm::vec2 corners[6] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
    const glm::vec2 texelCentres[4] = {{0.25f, 0.25f}, {0.75f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.75f}};
    const float stepX = 1.8f / columns, stepY = 1.8f / rows;
    model.setControlPointCount(0);
    model.setPolygonVertexCount(columns * rows * 6);
    model.allocateArrays();
    for (int cell = 0; cell < columns * rows; ++cell) {
        const float x = -0.9f + (cell % columns) * stepX, y = -0.9f + (cell / columns) * stepY;
        for (int corner = 0; corner < 6; ++corner) {
            const int i = cell * 6 + corner;
            // Half a step wider than the step: each cell covers part of the one before.
            model.positions[i] = glm::vec4(x + corners[corner].x * 1.5f * stepX, y + corners[corner].y * stepY, 0, 1);
            model.normals[i] = glm::vec3(0, 0, 1);
            model.uvs[i] = texelCentres[cell % 4];
        }
    }
}

std::vector<unsigned char> readFrame() {
    std::vector<unsigned char> frame(kSide * kSide * 4);
    glReadPixels(0, 0, kSide, kSide, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
    return frame;
}

// The alpha of the pixel at a point given in normalised device coordinates:
// drawn pixels are opaque, the cleared background is not.
bool drawnAt(float x, float y) {
    unsigned char rgba[4];
    testsupport::readPixel(static_cast<int>((x + 1) * kSide / 2), static_cast<int>((y + 1) * kSide / 2), rgba);
    return rgba[3] == 255;
}

// A renderer with its three programs built in the test's context and the
// identity projection and view, so model coordinates are screen coordinates.
class RendererDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testsupport::ensureGlContext()) GTEST_SKIP() << "no GL context";
        testsupport::ConsoleCapture quiet;
        renderer.loadVertexShader();
        renderer.loadFragmentShader();
        renderer.linkProgram();
        renderer.particleShader = new ShaderProgram("../src/shader/particleShader", false);
        renderer.grayShader = new ShaderProgram("../src/shader/shader_gray", false);
        std::string setupLog = quiet.finish();
        ASSERT_NE(std::string::npos, setupLog.find("Shader-program linked successfully.")) << setupLog;
        ASSERT_TRUE(renderer.grayShader->ok);
        ASSERT_TRUE(renderer.particleShader->ok);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        clear();
    }
    void TearDown() override {
        if (renderer.program == 0) return;
        delete renderer.grayShader;
        delete renderer.particleShader;
        glDeleteProgram(renderer.program);
        glDeleteShader(renderer.vertexShader);
        glDeleteShader(renderer.fragmentShader);
    }
    static void clear() {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    void draw(Model& model, bool clientArrays, bool gray = false) {
        if (clientArrays)
            renderer.drawClientArrays(&model, false, 0, gray);
        else
            renderer.drawBufferObjects(&model, false, 0, gray);
    }
    // A textured rectangle over most of the screen, uploaded.
    void makeTexturedModel(Model& model) {
        makeRectangle(model, -0.8f, -0.8f, 0.8f, 0.8f);
        model.createTexture(checkerImage());
        renderer.uploadModel(&model);
    }

    WindowSettings settings;
    Renderer renderer{&settings, 0};
};

TEST_F(RendererDrawTest, BothPathsGiveTheSamePixelsAndGrayGivesGrayOnEither) {
    Model model;
    makeTexturedModel(model);
    testsupport::ConsoleCapture out;

    draw(model, false);
    std::vector<unsigned char> bufferObjects = readFrame();
    clear();
    draw(model, true);
    std::vector<unsigned char> clientArrays = readFrame();
    EXPECT_TRUE(bufferObjects == clientArrays);
    EXPECT_TRUE(drawnAt(0, 0));
    EXPECT_FALSE(drawnAt(0.9f, 0.9f));
    unsigned char rgba[4];
    testsupport::readPixel(kSide / 4, kSide / 4, rgba);  // lower-left texel: red
    EXPECT_GT(rgba[0], rgba[1]);

    std::vector<unsigned char> grayFrames[2];
    for (bool clientPath : {false, true}) {
        clear();
        draw(model, clientPath, true);
        std::vector<unsigned char>& frame = grayFrames[clientPath];
        frame = readFrame();
        int drawn = 0;
        for (size_t p = 0; p < frame.size(); p += 4) {
            if (frame[p + 3] == 0) continue;
            ++drawn;
            ASSERT_EQ(frame[p], frame[p + 1]) << "client path " << clientPath;
            ASSERT_EQ(frame[p], frame[p + 2]) << "client path " << clientPath;
        }
        EXPECT_GT(drawn, kSide * kSide / 3);
    }
    EXPECT_TRUE(grayFrames[0] == grayFrames[1]);
    EXPECT_EQ("", out.finish());
    GLint bound = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &bound);
    EXPECT_EQ(0, bound);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &bound);
    EXPECT_EQ(0, bound);
    renderer.deleteModelBuffers(&model);
    EXPECT_FALSE(glIsBuffer(model.positionBuffer));
    EXPECT_FALSE(glIsBuffer(model.indexBuffer));
}

// A model of more vertices than one draw call takes in the address-checked
// build (the ball has 2,880), with a part run left at the end: every cell is
// drawn, in order, in either build.
TEST_F(RendererDrawTest, ManyTrianglesGiveTheSamePixelsOnEitherPath) {
    Model model;
    const int columns = 24, rows = 22;  // 3,168 vertices
    makeOverlappingCells(model, columns, rows);
    model.createTexture(checkerImage());
    renderer.uploadModel(&model);

    draw(model, true);
    std::vector<unsigned char> clientArrays = readFrame();
    clear();
    draw(model, false);
    EXPECT_TRUE(clientArrays == readFrame());
    const float stepX = 1.8f / columns, stepY = 1.8f / rows;
    // Points no earlier cell covers: the first, one in the middle, the last.
    for (int cell : {0, columns * rows / 2, columns * rows - 1}) {
        const float x = -0.9f + (cell % columns + 1) * stepX, y = -0.9f + (cell / columns + 0.5f) * stepY;
        EXPECT_TRUE(drawnAt(x, y)) << "cell " << cell;
    }
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
    renderer.deleteModelBuffers(&model);
}

class PoseDrawTest : public RendererDrawTest, public ::testing::WithParamInterface<bool> {};

// A bar along +x from the origin, turned a quarter to the left by the pose
// and moved to the lower right; its position points to the upper left.
TEST_P(PoseDrawTest, PoseWinsOverPositionAndAPositionOnlyMoves) {
    bool clientArrays = GetParam();
    Model model;
    makeRectangle(model, 0, 0, 0.4f, 0.1f);
    renderer.uploadModel(&model);
    model.setPosition(-0.5, 0.5, 0);
    model.pose.M.setColumn(0, NxVec3(0, 1, 0));
    model.pose.M.setColumn(1, NxVec3(-1, 0, 0));
    model.pose.t = NxVec3(0.5f, -0.5f, 0);

    model.usePose = true;
    draw(model, clientArrays);
    EXPECT_TRUE(drawnAt(0.45f, -0.2f));   // the turned bar stands upright
    EXPECT_FALSE(drawnAt(0.7f, -0.45f));  // where an unturned bar would lie
    EXPECT_FALSE(drawnAt(-0.3f, 0.55f));  // where the position would put it

    clear();
    model.usePose = false;
    draw(model, clientArrays);
    EXPECT_TRUE(drawnAt(-0.3f, 0.55f));
    EXPECT_FALSE(drawnAt(-0.55f, 0.8f));  // not turned
    EXPECT_FALSE(drawnAt(0.45f, -0.2f));
    renderer.deleteModelBuffers(&model);
}

INSTANTIATE_TEST_SUITE_P(Paths, PoseDrawTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "ClientArrays" : "BufferObjects");
                         });

struct FilterCase {
    bool bilinear;
    int mipmapMode;
    GLint mag;  // 0: left as it was
    GLint min;
};

class TextureFilterTest : public RendererDrawTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(TextureFilterTest, SetsBothFiltersByTheTableOrLeavesThem) {
    const FilterCase& c = GetParam();
    // Start from filters that no row of the same kind sets.
    const GLint startMag = c.bilinear ? GL_NEAREST : GL_LINEAR;
    const GLint startMin = c.bilinear ? GL_NEAREST : GL_LINEAR;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, startMag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, startMin);

    renderer.setTextureFilter(c.bilinear, c.mipmapMode);
    GLint mag = 0, min = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min);
    EXPECT_EQ(c.mag ? c.mag : startMag, mag);
    EXPECT_EQ(c.min ? c.min : startMin, min);
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
    glDeleteTextures(1, &texture);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TextureFilterTest,
    ::testing::Values(FilterCase{true, 0, GL_LINEAR, GL_LINEAR},
                      FilterCase{true, 1, GL_LINEAR, GL_LINEAR_MIPMAP_NEAREST},
                      FilterCase{true, 2, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR},
                      FilterCase{false, 0, GL_NEAREST, GL_NEAREST},
                      FilterCase{false, 1, GL_NEAREST, GL_NEAREST_MIPMAP_NEAREST},
                      FilterCase{false, 2, GL_NEAREST, GL_NEAREST_MIPMAP_LINEAR},
                      FilterCase{true, 3, 0, 0}, FilterCase{false, 3, 0, 0},
                      FilterCase{true, -1, 0, 0}));

TEST_F(RendererDrawTest, ModelsWithoutTextureOrTrianglesDrawWithoutError) {
    Model untextured;
    makeRectangle(untextured, -0.5f, -0.5f, 0.5f, 0.5f);
    Model empty;
    empty.setControlPointCount(0);
    empty.setPolygonVertexCount(0);
    empty.allocateArrays();

    testsupport::ConsoleCapture out;
    for (Model* model : {&untextured, &empty}) {
        renderer.uploadModel(model);
        for (bool gray : {false, true}) {
            renderer.drawBufferObjects(model, true, 2, gray);
            renderer.drawClientArrays(model, false, 1, gray);
        }
        renderer.checkGlError();
        renderer.deleteModelBuffers(model);
    }
    EXPECT_EQ("", out.finish());
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
    EXPECT_TRUE(drawnAt(0, 0)) << "the untextured model is still drawn";
}

TEST_F(RendererDrawTest, UploadReportsAnAttributeTheProgramLacks) {
    Model model;
    makeRectangle(model, -0.5f, -0.5f, 0.5f, 0.5f);
    GLuint mainProgram = renderer.program;
    renderer.program = renderer.particleShader->program;  // has no "texCoord"
    testsupport::ConsoleCapture out;
    renderer.uploadModel(&model);
    EXPECT_EQ("GL: Numeric argument out of range.\n", out.finish());
    renderer.program = mainProgram;
    renderer.deleteModelBuffers(&model);
}

// The draws the game does not use: one from control points with a fresh
// texture upload, one fixed triangle, and the light marker.
TEST_F(RendererDrawTest, FurtherDrawsRestoreTheirStateAndRaiseNoError) {
    Model model;
    makeTexturedModel(model);
    renderer.drawBufferObjects(&model, true, 0, false);  // the same linear filters
    std::vector<unsigned char> expected = readFrame();
    clear();
    renderer.drawWithTextureUpload(&model);
    EXPECT_TRUE(expected == readFrame());
    EXPECT_FALSE(glIsTexture(model.texture)) << "the texture is dropped after the draw";

    glEnable(GL_DEPTH_TEST);
    renderer.drawScreenTriangle();
    GLboolean depthMask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(GL_TRUE, depthMask);
    glDisable(GL_DEPTH_TEST);

    Light light(glm::vec3(0), glm::vec3(0), glm::vec3(0), glm::vec4(0, 0, 1, 0), 3.0, 0, 0);
    renderer.drawLight(&light);
    GLint bound = -1, enabled = 1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &bound);
    glGetVertexAttribiv(renderer.particleShader->getAttribLocation("vertex"),
                        GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    EXPECT_EQ(0, bound);
    EXPECT_EQ(0, enabled);
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
    renderer.deleteModelBuffers(&model);
}

} // namespace
