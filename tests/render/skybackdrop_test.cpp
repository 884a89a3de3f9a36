// The sky drawn with the game's own programs as a level draws it: around
// the eye, behind everything, as painted, on both draw paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "assets/image.h"
#include "assets/model.h"
#include "pictures.h"
#include "render/skybackdrop.h"
#include "skyscene.h"
#include "support/glcontext.h"

namespace {

typedef SkyScene::ModelDraw ModelDraw;

struct DrawPath {
    const char* name;
    ModelDraw draw;
};

const DrawPath kPaths[] = {{"BufferObjects", &Renderer::drawBufferObjects},
                           {"ClientArrays", &Renderer::drawClientArrays}};

// A colour nothing of the sky has.
const unsigned char kClear[3] = {255, 0, 255};

// Views into a corner of the top face from eyes far apart: the horizon, two
// upper halves, their edge and the top face are in sight.
const glm::vec3 kDirection(0.7f, 0.45f, -1.0f);
const glm::vec3 kEyes[] = {{0, 0, 26}, {900, -400, -700}, {-520, 140, 400}};

class SkySceneTest : public ::testing::Test {
protected:
    void open(int level) {
        if (!testsupport::ensureGlContext()) GTEST_SKIP() << "no GL context";
        scene = std::make_unique<SkyScene>(level);
        ASSERT_EQ("", scene->problem());
    }
    SkyFrame skyFrom(const glm::vec3& eye, ModelDraw draw, bool gray = false, int mipmapMode = 2) {
        scene->look(eye, kDirection);
        scene->clear(kClear);
        scene->drawSky(draw, gray, mipmapMode);
        return scene->read();
    }
    std::unique_ptr<SkyScene> scene;
};

// ---- Around the eye ----

struct EyeCase {
    int level;
    DrawPath path;
};

class SkyAroundTheEye : public SkySceneTest, public ::testing::WithParamInterface<EyeCase> {};

// One direction shows the same sky wherever the eye is, and the sky fills
// the frame from each of them.
TEST_P(SkyAroundTheEye, ShowsOneDirectionAsTheSamePictureFromEyesFarApart) {
    open(GetParam().level);
    if (IsSkipped() || HasFatalFailure()) return;
    const SkyFrame first = skyFrom(kEyes[0], GetParam().path.draw);
    first.save(std::string("sky_around_the_eye_") + GetParam().path.name + ".png");
    long cleared = 0;
    for (int y = 0; y < SkyFrame::kSide; ++y)
        for (int x = 0; x < SkyFrame::kSide; ++x) cleared += first.difference(x, y, kClear) == 0;
    EXPECT_EQ(0, cleared) << "pixels the sky left empty";
    for (const glm::vec3& eye : kEyes) {
        const SkyFrame other = skyFrom(eye, GetParam().path.draw);
        EXPECT_EQ(0, other.pixelsOff(first, 1)) << "eye at " << eye.x << " " << eye.y << " " << eye.z;
    }
}

INSTANTIATE_TEST_SUITE_P(LevelsAndPaths, SkyAroundTheEye,
                         ::testing::Values(EyeCase{0, kPaths[0]}, EyeCase{0, kPaths[1]}, EyeCase{1, kPaths[0]},
                                           EyeCase{1, kPaths[1]}),
                         [](const ::testing::TestParamInfo<EyeCase>& info) {
                             return "Level" + std::to_string(info.param.level) + info.param.path.name;
                         });

// ---- As painted ----

// Where a ray from the box's centre meets the box, the texture coordinate
// there; false when it meets no triangle.
bool uvAlong(const Model& sky, const glm::vec3& direction, glm::vec2& uv) {
    for (int t = 0; t < sky.getTriangleCount(); ++t) {
        const glm::vec4* corner = sky.getPositions() + 3 * t;
        const glm::vec3 a(corner[0]), b(corner[1]), c(corner[2]);
        const glm::vec3 ab = b - a, ac = c - a, p = glm::cross(direction, ac);
        const float det = glm::dot(ab, p);
        if (std::abs(det) < 1e-9f) continue;
        const glm::vec3 s = -a;
        const float u = glm::dot(s, p) / det;
        const glm::vec3 q = glm::cross(s, ab);
        const float v = glm::dot(direction, q) / det;
        const float distance = glm::dot(ac, q) / det;
        if (u < -1e-5f || v < -1e-5f || u + v > 1.0f + 1e-5f || distance <= 0.0f) continue;
        uv = sky.getUVs()[3 * t] * (1.0f - u - v) + sky.getUVs()[3 * t + 1] * u + sky.getUVs()[3 * t + 2] * v;
        return true;
    }
    return false;
}

// The sky as painted, seen from the eye of the scene's view: each pixel's
// ray through the box to the picture, in colour or as the gray program's
// luminance.
SkyFrame paintedSky(const SkyScene& scene, bool gray) {
    // Rays turned from the view into the world, away from the eye's
    // translation, which a single float matrix would blur.
    const glm::dmat4 toView = glm::inverse(glm::dmat4(scene.renderer.projection));
    const glm::dmat3 turn = glm::transpose(glm::dmat3(glm::dmat4(scene.renderer.view)));
    SkyFrame frame;
    frame.rgb.resize(static_cast<size_t>(SkyFrame::kSide) * SkyFrame::kSide * 3);
    for (int y = 0; y < SkyFrame::kSide; ++y)
        for (int x = 0; x < SkyFrame::kSide; ++x) {
            const glm::dvec2 ndc = (glm::dvec2(x, y) + 0.5) / (SkyFrame::kSide * 0.5) - 1.0;
            const glm::dvec4 far = toView * glm::dvec4(ndc, 1.0, 1.0);
            const glm::vec3 ray(glm::normalize(turn * (glm::dvec3(far) / far.w)));
            glm::vec2 uv(0.0f);
            glm::vec3 colour(kClear[0], kClear[1], kClear[2]);
            if (uvAlong(*scene.sky, ray, uv))
                colour = filteredTexel(*scene.sky->getImage(), uv);
            if (gray) colour = glm::vec3(glm::dot(colour, glm::vec3(0.299f, 0.587f, 0.114f)));
            unsigned char* p = &frame.rgb[(static_cast<size_t>(y) * SkyFrame::kSide + x) * 3];
            for (int k = 0; k < 3; ++k) p[k] = static_cast<unsigned char>(std::lround(colour[k]));
        }
    return frame;
}

struct PaintedCase {
    int level;
    DrawPath path;
    bool gray;
};

class SkyAsPainted : public SkySceneTest, public ::testing::WithParamInterface<PaintedCase> {};

// Under either level's lamp, wherever it stands from the eye, every pixel of
// the sky is the picture's own colour there (its gray while stunned). The
// filter without mipmaps samples the picture as the reference does.
TEST_P(SkyAsPainted, ShowsThePicturesOwnColoursUnderTheLevelsLamp) {
    const PaintedCase& c = GetParam();
    open(c.level);
    if (IsSkipped() || HasFatalFailure()) return;
    for (const glm::vec3& eye : {kEyes[0], kEyes[1]}) {
        const SkyFrame drawn = skyFrom(eye, c.path.draw, c.gray, 0);
        scene->look(eye, kDirection);
        const SkyFrame painted = paintedSky(*scene, c.gray);
        const std::string name =
            "sky_as_painted_level" + std::to_string(c.level) + c.path.name + (c.gray ? "Gray" : "");
        drawn.save(name + ".png");
        EXPECT_EQ(0, drawn.pixelsOff(painted, 2)) << name << ", eye at " << eye.x << " " << eye.y << " " << eye.z;
    }
}

INSTANTIATE_TEST_SUITE_P(LevelsPathsAndStun, SkyAsPainted,
                         ::testing::Values(PaintedCase{0, kPaths[0], false}, PaintedCase{0, kPaths[1], false},
                                           PaintedCase{1, kPaths[0], false}, PaintedCase{1, kPaths[1], false},
                                           PaintedCase{0, kPaths[0], true}, PaintedCase{1, kPaths[1], true}),
                         [](const ::testing::TestParamInfo<PaintedCase>& info) {
                             return "Level" + std::to_string(info.param.level) + info.param.path.name +
                                    (info.param.gray ? "Gray" : "");
                         });

// ---- Behind everything ----

// A quad of the level facing the eye, `distance` ahead of it along the
// view, `side` across, with a picture of four colours.
struct LevelQuad {
    Model model;
    LevelQuad(const glm::vec3& eye, const glm::vec3& direction, float distance, float side, const glm::vec3& aside) {
        const glm::vec3 ahead = glm::normalize(direction);
        const glm::vec3 right = glm::normalize(glm::cross(ahead, glm::vec3(0, 1, 0)));
        const glm::vec3 up = glm::cross(right, ahead);
        const glm::vec3 centre = eye + ahead * distance + aside;
        const glm::vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        const int cornerOfVertex[6] = {0, 1, 2, 0, 2, 3};
        model.setControlPointCount(4);
        model.setPolygonVertexCount(6);
        model.allocateArrays();
        for (int i = 0; i < 6; ++i) {
            const glm::vec2 c = corners[cornerOfVertex[i]];
            const glm::vec3 p = centre + (right * (c.x - 0.5f) + up * (c.y - 0.5f)) * side;
            model.positions[i] = glm::vec4(p, 1.0f);
            model.controlPoints[cornerOfVertex[i]] = model.positions[i];
            model.controlPointIndices[i] = cornerOfVertex[i];
            model.normals[i] = model.controlPointNormals[i] = -ahead;
            model.uvs[i] = model.controlPointUVs[i] = c;
        }
        static const unsigned char kTexels[4][4] = {
            {200, 30, 30, 255}, {30, 200, 30, 255}, {30, 30, 200, 255}, {200, 200, 30, 255}};
        model.createTexture(rgbaPicture(2, 2, [](int i, unsigned char* rgba) { std::memcpy(rgba, kTexels[i], 4); }));
    }
};

class SkyBehindEverything : public SkySceneTest, public ::testing::WithParamInterface<DrawPath> {};

// A quad drawn before the sky (a level model) and one drawn after it (the
// content), each farther from the eye than the box's walls, show as they do
// without the sky, and the sky fills the rest as it does without them. The
// level's light and depth test are back for what comes after.
TEST_P(SkyBehindEverything, LevelQuadsBeyondTheBoxShowInFrontOfTheSky) {
    open(0);
    if (IsSkipped() || HasFatalFailure()) return;
    const ModelDraw draw = GetParam().draw;
    const glm::vec3 eye = kEyes[1];
    float farthest = 0.0f;
    for (int i = 0; i < scene->sky->getDrawCount(); ++i)
        farthest = std::max(farthest, glm::length(glm::vec3(scene->sky->getPositions()[i])));
    const glm::vec3 ahead = glm::normalize(kDirection);
    const glm::vec3 right = glm::normalize(glm::cross(ahead, glm::vec3(0, 1, 0)));
    // Beyond every point of the box, together over a third of the frame.
    const float distance = 1.5f * farthest;
    LevelQuad before(eye, kDirection, distance, distance * 0.5f, -right * distance * 0.3f);
    LevelQuad after(eye, kDirection, distance, distance * 0.5f, right * distance * 0.3f);
    for (LevelQuad* quad : {&before, &after}) scene->renderer.uploadModel(&quad->model);
    scene->look(eye, kDirection);

    scene->clear(kClear);
    (scene->renderer.*draw)(&before.model, true, 2, false);
    (scene->renderer.*draw)(&after.model, true, 2, false);
    const SkyFrame quadsAlone = scene->read();
    const SkyFrame skyAlone = skyFrom(eye, draw);

    scene->clear(kClear);
    (scene->renderer.*draw)(&before.model, true, 2, false);
    scene->drawSky(draw, false);
    (scene->renderer.*draw)(&after.model, true, 2, false);
    const SkyFrame together = scene->read();
    together.save(std::string("sky_behind_level_quads_") + GetParam().name + ".png");

    long quadPixels = 0, off = 0;
    for (int y = 0; y < SkyFrame::kSide; ++y)
        for (int x = 0; x < SkyFrame::kSide; ++x) {
            const bool quad = quadsAlone.difference(x, y, kClear) != 0;
            quadPixels += quad;
            off += together.difference(x, y, (quad ? quadsAlone : skyAlone).at(x, y)) > 1;
        }
    EXPECT_GT(quadPixels, SkyFrame::kSide * SkyFrame::kSide / 3);
    EXPECT_EQ(0, off);
    for (LevelQuad* quad : {&before, &after}) scene->renderer.deleteModelBuffers(&quad->model);
}

INSTANTIATE_TEST_SUITE_P(Paths, SkyBehindEverything, ::testing::ValuesIn(kPaths),
                         [](const ::testing::TestParamInfo<DrawPath>& info) { return std::string(info.param.name); });

// What the sky's draw changes for itself, it gives back: the depth test and
// range the level draws with, and the lamp of the level.
TEST_F(SkySceneTest, TheSkysDrawGivesBackTheDepthTestAndTheLevelsLamp) {
    open(1);
    if (IsSkipped() || HasFatalFailure()) return;
    Renderer& renderer = scene->renderer;
    const glm::vec3 lamp = renderer.lightPosition;
    const glm::vec4 colour = renderer.lightColor, ambient = renderer.ambientColor;
    GLint func = 0;
    GLfloat range[2] = {0, 0};
    {
        SkyBackdrop backdrop(&renderer);
        glGetIntegerv(GL_DEPTH_FUNC, &func);
        glGetFloatv(GL_DEPTH_RANGE, range);
        EXPECT_EQ(GL_LEQUAL, func);
        EXPECT_EQ(1.0f, range[0]);
        EXPECT_EQ(1.0f, range[1]);
        EXPECT_NE(colour, renderer.lightColor);
    }
    glGetIntegerv(GL_DEPTH_FUNC, &func);
    glGetFloatv(GL_DEPTH_RANGE, range);
    EXPECT_EQ(GL_LESS, func);
    EXPECT_EQ(0.0f, range[0]);
    EXPECT_EQ(1.0f, range[1]);
    EXPECT_EQ(lamp, renderer.lightPosition);
    EXPECT_EQ(colour, renderer.lightColor);
    EXPECT_EQ(ambient, renderer.ambientColor);
}

// Under F3 the sky, like everything, is drawn as lines: its pieces' edges
// and diagonals, with the clear colour between them.
TEST_F(SkySceneTest, InWireFrameShowsItsLinesOnly) {
    open(0);
    if (IsSkipped() || HasFatalFailure()) return;
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    const SkyFrame lines = skyFrom(kEyes[0], &Renderer::drawBufferObjects);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    long drawn = 0;
    for (int y = 0; y < SkyFrame::kSide; ++y)
        for (int x = 0; x < SkyFrame::kSide; ++x) drawn += lines.difference(x, y, kClear) != 0;
    EXPECT_GT(drawn, SkyFrame::kSide);
    EXPECT_LT(drawn, SkyFrame::kSide * SkyFrame::kSide / 20);
}

} // namespace
