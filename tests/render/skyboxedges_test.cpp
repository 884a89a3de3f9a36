// The sky box as the game loads it, along every edge where two of its faces
// meet: the picture must go on across the edge, and so must the light the
// main program gives it, or the sky shows the box it is painted on. Then the
// box drawn by the renderer as the player sees it at the start of level 0
// and at the end of a fall, the pictures saved to the build folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <string>
#include <vector>

#include "assets/image.h"
#include "assets/model.h"
#include "assets/modelimporter.h"
#include "render/renderer.h"
#include "render/windowsettings.h"
#include "support/consolecapture.h"
#include "support/glcontext.h"

#include <IL/il.h>
#include <glm/gtc/matrix_transform.hpp>

namespace {

// One side of an edge: the triangle's two corners at its ends, in the order
// of the edge's first side.
struct EdgeSide {
    glm::vec3 from, to;
    glm::vec3 fromNormal, toNormal;
    glm::vec2 fromUv, toUv;
    glm::vec3 faceNormal;
};

struct Edge {
    EdgeSide one, other;
};

glm::vec3 position(const Model& m, int i) { return glm::vec3(m.getPositions()[i]); }

glm::vec3 faceNormalOf(const Model& m, int triangle) {
    const glm::vec3 a = position(m, 3 * triangle), b = position(m, 3 * triangle + 1), c = position(m, 3 * triangle + 2);
    return glm::normalize(glm::cross(b - a, c - a));
}

EdgeSide sideOf(const Model& m, int triangle, int from, int to) {
    const int i = 3 * triangle + from, j = 3 * triangle + to;
    return {position(m, i),    position(m, j),    m.getNormals()[i], m.getNormals()[j],
            m.getUVs()[i],     m.getUVs()[j],     faceNormalOf(m, triangle)};
}

bool near(const glm::vec3& a, const glm::vec3& b) { return glm::distance(a, b) < 1e-3f; }

// Triangle edges that two triangles of different faces share (a box edge
// may be split by a corner of either side; this model's are not).
std::vector<Edge> edgesBetweenFaces(const Model& m) {
    std::vector<EdgeSide> sides;
    for (int t = 0; t < m.getTriangleCount(); ++t)
        for (int k = 0; k < 3; ++k) sides.push_back(sideOf(m, t, k, (k + 1) % 3));
    std::vector<Edge> edges;
    for (size_t a = 0; a < sides.size(); ++a)
        for (size_t b = a + 1; b < sides.size(); ++b) {
            const EdgeSide& one = sides[a];
            const EdgeSide& other = sides[b];
            if (glm::dot(one.faceNormal, other.faceNormal) > 0.5f) continue;
            if (!near(one.from, other.to) || !near(one.to, other.from)) continue;
            // The other side runs the other way round: turn it to match.
            edges.push_back({one, {other.to, other.from, other.toNormal, other.fromNormal, other.toUv, other.fromUv,
                                   other.faceNormal}});
        }
    return edges;
}

// The picture sampled as GL does with linear filtering and repeat wrapping.
glm::vec3 sample(const Image& picture, glm::vec2 uv) {
    const int w = picture.getWidth(), h = picture.getHeight();
    const float x = uv.x * w - 0.5f, y = uv.y * h - 0.5f;
    const float fx = std::floor(x), fy = std::floor(y);
    auto texel = [&](int i, int j) {
        i = ((i % w) + w) % w;
        j = ((j % h) + h) % h;
        const unsigned char* p = picture.getPixels() + (static_cast<size_t>(j) * w + i) * 4;
        return glm::vec3(p[0], p[1], p[2]) / 255.0f;
    };
    const int i = static_cast<int>(fx), j = static_cast<int>(fy);
    const glm::vec3 top = glm::mix(texel(i, j), texel(i + 1, j), x - fx);
    const glm::vec3 bottom = glm::mix(texel(i, j + 1), texel(i + 1, j + 1), x - fx);
    return glm::mix(top, bottom, y - fy);
}

// What src/shader/simple_shader.frag makes of a texel at a world position.
glm::vec3 lit(const Renderer& light, const glm::vec3& texel, const glm::vec3& at, const glm::vec3& normal,
              const glm::vec3& eye) {
    const glm::vec3 n = glm::normalize(normal);
    const glm::vec3 toLight = glm::normalize(light.lightPosition - at);
    const glm::vec3 toEye = glm::normalize(eye - at);
    const float diffuse = std::pow(glm::dot(n, toLight) * 0.5f + 0.5f, 2.0f);
    const float specular = std::pow(std::max(glm::dot(glm::reflect(-toLight, n), toEye), 0.0f), 24.0f) * 0.35f;
    const glm::vec3 colour = glm::vec3(light.lightColor);
    return texel * (glm::vec3(light.ambientColor) + 0.15f + diffuse * colour * 0.85f) + specular * colour;
}

float largestDifference(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 d = glm::abs(glm::min(a, 1.0f) - glm::min(b, 1.0f));
    return std::max({d.x, d.y, d.z});
}

// A step smaller than two levels of an 8-bit channel does not show.
const float kTolerance = 2.0f / 255.0f;

class SkyBoxEdges : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testsupport::ensureGlContext()) GTEST_SKIP() << "no GL context";
        testsupport::ConsoleCapture quiet;
        importer.loadFile("../models/skybox.FBX", false);
        const std::string console = quiet.finish();
        sky = importer.firstModel;
        ASSERT_NE(sky, nullptr) << console;
        ASSERT_NE(sky->getImage(), nullptr) << console;
        ASSERT_EQ(sky->getImage()->getBytesPerPixel(), 4);
        edges = edgesBetweenFaces(*sky);
        glm::vec3 lo(1e30f), hi(-1e30f);
        for (int i = 0; i < sky->getDrawCount(); ++i) {
            lo = glm::min(lo, position(*sky, i));
            hi = glm::max(hi, position(*sky, i));
        }
        centre = (lo + hi) * 0.5f;
        half = (hi - lo) * 0.5f;
    }

    // Eyes at the centre and at eight places well inside the box.
    std::vector<glm::vec3> eyes() const {
        std::vector<glm::vec3> places{centre};
        for (int c = 0; c < 8; ++c)
            places.push_back(centre + half * 0.8f * glm::vec3(c & 1 ? 1 : -1, c & 2 ? 1 : -1, c & 4 ? 1 : -1));
        return places;
    }

    ModelImporter importer;
    Model* sky = nullptr;
    std::vector<Edge> edges;
    glm::vec3 centre{0.0f}, half{0.0f};
};

const int kSteps = 64;

TEST_F(SkyBoxEdges, EveryEdgeOfTheBoxIsSharedByTwoFaces) {
    // Twelve edges, each found once; fewer would leave seams unchecked.
    EXPECT_EQ(edges.size(), 12u);
}

TEST_F(SkyBoxEdges, ThePictureGoesOnAcrossEveryEdge) {
    ASSERT_FALSE(edges.empty());
    for (const Edge& e : edges)
        for (int k = 0; k <= kSteps; ++k) {
            const float t = static_cast<float>(k) / kSteps;
            const glm::vec3 one = sample(*sky->getImage(), glm::mix(e.one.fromUv, e.one.toUv, t));
            const glm::vec3 other = sample(*sky->getImage(), glm::mix(e.other.fromUv, e.other.toUv, t));
            const glm::vec3 at = glm::mix(e.one.from, e.one.to, t);
            ASSERT_LE(largestDifference(one, other), kTolerance)
                << "at " << at.x << " " << at.y << " " << at.z << ": " << one.r * 255 << " " << one.g * 255 << " "
                << one.b * 255 << " against " << other.r * 255 << " " << other.g * 255 << " " << other.b * 255;
        }
}

// The light of both levels, for eyes all over the box, with the box where it
// stands and where it is moved along after a fall.
TEST_F(SkyBoxEdges, TheLightGoesOnAcrossEveryEdge) {
    ASSERT_FALSE(edges.empty());
    WindowSettings settings;
    const glm::vec3 offsets[] = {glm::vec3(0.0f), glm::vec3(300.0f, -200.0f, 0.0f)};
    for (int level : {0, 1}) {
        const Renderer light(&settings, level);
        for (const glm::vec3& offset : offsets)
            for (const glm::vec3& eye : eyes())
                for (const Edge& e : edges)
                    for (int k = 0; k <= kSteps; ++k) {
                        const float t = static_cast<float>(k) / kSteps;
                        const glm::vec3 at = glm::mix(e.one.from, e.one.to, t) + offset;
                        const glm::vec3 one =
                            lit(light, sample(*sky->getImage(), glm::mix(e.one.fromUv, e.one.toUv, t)), at,
                                glm::mix(e.one.fromNormal, e.one.toNormal, t), eye + offset);
                        const glm::vec3 other =
                            lit(light, sample(*sky->getImage(), glm::mix(e.other.fromUv, e.other.toUv, t)), at,
                                glm::mix(e.other.fromNormal, e.other.toNormal, t), eye + offset);
                        ASSERT_LE(largestDifference(one, other), kTolerance)
                            << "level " << level << ", box moved by " << offset.x << " " << offset.y << ", eye at "
                            << eye.x << " " << eye.y << " " << eye.z << ", edge point " << at.x << " " << at.y
                            << " " << at.z << ": " << one.r * 255 << " " << one.g * 255 << " " << one.b * 255
                            << " against " << other.r * 255 << " " << other.g * 255 << " " << other.b * 255;
                    }
    }
}

// The sky alone, drawn by the main program as a level draws it, from where
// the camera stands at a given moment.
struct SkyView {
    const char* name;
    int level;
    glm::vec3 eye, lookAt;
};

void PrintTo(const SkyView& view, std::ostream* out) { *out << view.name; }

const SkyView kViews[] = {
    // Behind the ball at the start of level 0, looking north and up at the
    // ceiling's edge, and at the north-east corner.
    {"LevelZeroStartLookingUpNorth", 0, {0, 0, 28}, {0, 150, -232}},
    {"LevelZeroStartLookingAtTheNorthEastCorner", 0, {0, 0, 28}, {302, 143.5f, -232}},
    // Lost off level 0's open east edge: just above the floor, facing the
    // east wall and looking down at where the wall meets the floor.
    {"LevelZeroEndOfAFallOffTheEastEdge", 0, {242, -166, 100}, {302, -180, 110}},
    // Lost past level 1's south-east corner, looking into the corner.
    {"LevelOneEndOfAFallPastTheSouthEastCorner", 1, {200, -166, 210}, {302, -168, 242}},
};

const int kViewSide = 256;
// Places along an edge: a few to a pixel even where an edge near the eye
// runs across the frame.
const int kEdgeSteps = 4000;

// Where a point lands in the frame (origin bottom left), or nothing when it
// lies behind the eye.
bool project(const glm::mat4& viewProjection, const glm::vec3& p, glm::vec2& pixel) {
    const glm::vec4 clip = viewProjection * glm::vec4(p, 1.0f);
    if (clip.w <= 0.1f) return false;
    pixel = (glm::vec2(clip) / clip.w + 1.0f) * 0.5f * static_cast<float>(kViewSide);
    return true;
}

struct Frame {
    std::vector<unsigned char> rgb;
    const unsigned char* at(glm::vec2 p) const {
        const int x = static_cast<int>(std::lround(p.x)), y = static_cast<int>(std::lround(p.y));
        return &rgb[(static_cast<size_t>(y) * kViewSide + x) * 3];
    }
    // Largest difference of one channel between two pixels, in levels.
    int difference(glm::vec2 a, glm::vec2 b) const {
        const unsigned char *p = at(a), *q = at(b);
        return std::max({std::abs(p[0] - q[0]), std::abs(p[1] - q[1]), std::abs(p[2] - q[2])});
    }
    void save(const std::string& path) const {
        ILuint image = 0;
        ilGenImages(1, &image);
        ilBindImage(image);
        ilTexImage(kViewSide, kViewSide, 1, 3, IL_RGB, IL_UNSIGNED_BYTE, const_cast<unsigned char*>(rgb.data()));
        ilEnable(IL_FILE_OVERWRITE);
        ilSave(IL_PNG, path.c_str());
        ilDeleteImages(1, &image);
    }
};

class SkyBoxSeen : public SkyBoxEdges, public ::testing::WithParamInterface<SkyView> {
protected:
    void SetUp() override {
        SkyBoxEdges::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        settings.setWidth(kViewSide);
        settings.setHeight(kViewSide);
        testsupport::ConsoleCapture quiet;
        renderer.loadVertexShader();
        renderer.loadFragmentShader();
        renderer.linkProgram();
        renderer.initGlState();
        renderer.initMatrices();
        renderer.uploadModel(sky);
        const std::string log = quiet.finish();
        ASSERT_NE(std::string::npos, log.find("Shader-program linked successfully.")) << log;
    }
    void TearDown() override {
        if (renderer.program == 0) return;
        renderer.deleteModelBuffers(sky);
        glDeleteProgram(renderer.program);
        glDeleteShader(renderer.vertexShader);
        glDeleteShader(renderer.fragmentShader);
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
    }
    Frame draw(const SkyView& view) {
        renderer.view = glm::lookAt(view.eye, view.lookAt, glm::vec3(0, 1, 0));
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        renderer.drawBufferObjects(sky, true, 2, false);  // the filter a level starts with
        Frame frame;
        frame.rgb.resize(static_cast<size_t>(kViewSide) * kViewSide * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kViewSide, kViewSide, GL_RGB, GL_UNSIGNED_BYTE, frame.rgb.data());
        return frame;
    }

    WindowSettings settings;
    Renderer renderer{&settings, GetParam().level};
};

// Along each edge in sight, pixels two to either side of it differ about as
// much as pixels four apart within either face next to it: a seam would
// make the step across the edge stand out however smooth the faces are.
TEST_P(SkyBoxSeen, ShowsNoStepWhereTwoFacesMeet) {
    const SkyView& view = GetParam();
    const Frame frame = draw(view);
    frame.save(std::string("skybox_seen_") + view.name + ".png");
    const glm::mat4 viewProjection = renderer.projection * renderer.view;
    const float margin = 8.0f;
    long samples = 0, across = 0, within = 0;
    for (const Edge& e : edges)
        for (int k = 1; k < kEdgeSteps; ++k) {
            const glm::vec3 p = glm::mix(e.one.from, e.one.to, static_cast<float>(k) / kEdgeSteps);
            const glm::vec3 further = glm::mix(e.one.from, e.one.to, static_cast<float>(k + 1) / kEdgeSteps);
            glm::vec2 at, next;
            if (!project(viewProjection, p, at) || !project(viewProjection, further, next)) continue;
            if (glm::any(glm::lessThan(at, glm::vec2(margin))) ||
                glm::any(glm::greaterThan(at, glm::vec2(kViewSide - 1 - margin))) || glm::distance(at, next) < 1e-3f)
                continue;
            const glm::vec2 along = glm::normalize(next - at);
            const glm::vec2 aside(-along.y, along.x);
            across += frame.difference(at + aside * 2.0f, at - aside * 2.0f);
            within += (frame.difference(at + aside * 2.0f, at + aside * 6.0f) +
                       frame.difference(at - aside * 2.0f, at - aside * 6.0f)) / 2;
            ++samples;
        }
    ASSERT_GT(samples, 100) << view.name << ": too little of the box's edges in sight";
    const double meanAcross = static_cast<double>(across) / samples, meanWithin = static_cast<double>(within) / samples;
    std::printf("%s: %ld places, mean step %.2f across, %.2f within\n", view.name, samples, meanAcross, meanWithin);
    EXPECT_LE(meanAcross, 2.0 * meanWithin + 2.0)
        << view.name << ": " << samples << " places along the edges, a mean step of " << meanAcross
        << " levels across them against " << meanWithin << " within the faces";
}

INSTANTIATE_TEST_SUITE_P(Views, SkyBoxSeen, ::testing::ValuesIn(kViews),
                         [](const ::testing::TestParamInfo<SkyView>& info) { return std::string(info.param.name); });

} // namespace
