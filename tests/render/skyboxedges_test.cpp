// The sky box as the game loads it, along every edge where two of its pieces
// meet at an angle: the picture must go on across the edge, or the sky
// shows the box it is painted on. Then the box drawn as a level draws it,
// looking into its corners, the pictures saved to the build folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "assets/image.h"
#include "assets/model.h"
#include "assets/modelimporter.h"
#include "skyscene.h"
#include "support/consolecapture.h"
#include "support/glcontext.h"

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

// Triangle edges that two triangles at an angle share (a box edge may be
// split by a corner of either side; this model's are split at the horizon
// on both sides).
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

float largestDifference(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 d = glm::abs(a - b);
    return std::max({d.x, d.y, d.z});
}

// A step smaller than two levels of an 8-bit channel does not show.
const float kTolerance = 2.0f;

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
    }

    ModelImporter importer;
    Model* sky = nullptr;
    std::vector<Edge> edges;
};

const int kSteps = 64;

TEST_F(SkyBoxEdges, EveryEdgeOfTheBoxIsSharedByTwoFaces) {
    // Twelve edges, the four upright ones cut at the horizon, each found
    // once; fewer would leave seams unchecked.
    EXPECT_EQ(edges.size(), 16u);
}

TEST_F(SkyBoxEdges, ThePictureGoesOnAcrossEveryEdge) {
    ASSERT_FALSE(edges.empty());
    for (const Edge& e : edges)
        for (int k = 0; k <= kSteps; ++k) {
            const float t = static_cast<float>(k) / kSteps;
            const glm::vec3 one = filteredTexel(*sky->getImage(), glm::mix(e.one.fromUv, e.one.toUv, t));
            const glm::vec3 other = filteredTexel(*sky->getImage(), glm::mix(e.other.fromUv, e.other.toUv, t));
            const glm::vec3 at = glm::mix(e.one.from, e.one.to, t);
            ASSERT_LE(largestDifference(one, other), kTolerance)
                << "at " << at.x << " " << at.y << " " << at.z << ": " << one.r << " " << one.g << " " << one.b
                << " against " << other.r << " " << other.g << " " << other.b;
        }
}

// The sky alone, drawn as a level draws it, from anywhere: looking up into
// a corner of the top face, along the horizon into an upright edge, down
// into a corner of the bottom face, as in a fall.
struct SkyView {
    const char* name;
    glm::vec3 eye, direction;
};

void PrintTo(const SkyView& view, std::ostream* out) { *out << view.name; }

const SkyView kViews[] = {
    {"UpIntoANorthEastCorner", {0, 0, 26}, {1, 0.9f, -1}},
    {"AlongTheHorizonIntoTheSouthWestEdge", {-300, 40, 120}, {-1, 0.05f, 1}},
    {"DownIntoABottomCorner", {280, -160, 100}, {1, -0.9f, 1}},
};

const int kViewSide = SkyFrame::kSide;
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

// Largest difference of one channel between two pixels, in levels.
int difference(const SkyFrame& frame, glm::vec2 a, glm::vec2 b) {
    const int ax = static_cast<int>(std::lround(a.x)), ay = static_cast<int>(std::lround(a.y));
    return frame.difference(ax, ay, frame.at(static_cast<int>(std::lround(b.x)), static_cast<int>(std::lround(b.y))));
}

class SkyBoxSeen : public SkyBoxEdges, public ::testing::WithParamInterface<SkyView> {
protected:
    void SetUp() override {
        SkyBoxEdges::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        scene = std::make_unique<SkyScene>(0);
        ASSERT_EQ("", scene->problem());
    }
    std::unique_ptr<SkyScene> scene;
};

// Along each edge in sight, pixels two to either side of it differ about as
// much as pixels four apart within either piece next to it: a seam would
// make the step across the edge stand out however smooth the pieces are.
TEST_P(SkyBoxSeen, ShowsNoStepWhereTwoFacesMeet) {
    const SkyView& view = GetParam();
    const unsigned char black[3] = {0, 0, 0};
    scene->look(view.eye, view.direction);
    scene->clear(black);
    scene->drawSky(&Renderer::drawBufferObjects, false);
    const SkyFrame frame = scene->read();
    frame.save(std::string("skybox_seen_") + view.name + ".png");
    const glm::mat4 viewProjection = scene->renderer.projection * scene->renderer.view;
    const glm::vec3 offset = scene->sky->getPosition();
    const float margin = 8.0f;
    long samples = 0, across = 0, within = 0;
    for (const Edge& e : edges)
        for (int k = 1; k < kEdgeSteps; ++k) {
            const glm::vec3 p = glm::mix(e.one.from, e.one.to, static_cast<float>(k) / kEdgeSteps) + offset;
            const glm::vec3 further = glm::mix(e.one.from, e.one.to, static_cast<float>(k + 1) / kEdgeSteps) + offset;
            glm::vec2 at, next;
            if (!project(viewProjection, p, at) || !project(viewProjection, further, next)) continue;
            if (glm::any(glm::lessThan(at, glm::vec2(margin))) ||
                glm::any(glm::greaterThan(at, glm::vec2(kViewSide - 1 - margin))) || glm::distance(at, next) < 1e-3f)
                continue;
            const glm::vec2 along = glm::normalize(next - at);
            const glm::vec2 aside(-along.y, along.x);
            across += difference(frame, at + aside * 2.0f, at - aside * 2.0f);
            within += (difference(frame, at + aside * 2.0f, at + aside * 6.0f) +
                       difference(frame, at - aside * 2.0f, at - aside * 6.0f)) / 2;
            ++samples;
        }
    ASSERT_GT(samples, 100) << view.name << ": too little of the box's edges in sight";
    const double meanAcross = static_cast<double>(across) / samples, meanWithin = static_cast<double>(within) / samples;
    std::printf("%s: %ld places, mean step %.2f across, %.2f within\n", view.name, samples, meanAcross, meanWithin);
    EXPECT_LE(meanAcross, 2.0 * meanWithin + 2.0)
        << view.name << ": " << samples << " places along the edges, a mean step of " << meanAcross
        << " levels across them against " << meanWithin << " within the pieces";
}

INSTANTIATE_TEST_SUITE_P(Views, SkyBoxSeen, ::testing::ValuesIn(kViews),
                         [](const ::testing::TestParamInfo<SkyView>& info) { return std::string(info.param.name); });

} // namespace
