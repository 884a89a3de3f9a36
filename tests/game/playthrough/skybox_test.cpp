// The sky behind everything the camera sees before a level is built again:
// falls past every edge of both levels, followed frame by frame until the
// level is lost, and U held for a second over the highest floors, with the
// camera turning meanwhile.
// The frame is cleared to a colour nothing in the game has; a pixel of it is
// one the sky left empty: where the box did not stand around the eye, or
// the view volume cut it.
// The camera takes turns: a second turned to one of the box's corners,
// where the far plane would cut first, then a second spinning round.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "NxActor.h"
#include "assets/model.h"
#include "assets/modelimporter.h"
#include "framegrab.h"
#include "game/gamehandler.h"
#include "game/level.h"
#include "game/levelcontent.h"
#include "glfw.h"
#include "physics/myphysx.h"
#include "render/windowsettings.h"
#include "support/gamedriver.h"

#include <GL/glew.h>

namespace {

const int kWidth = 160, kHeight = 120;
const unsigned char kClear[3] = {255, 0, 255};

// Where the ball is put on the level's first frame, and how it moves then.
// Falls start past an outer wall at the top of a hop of U (a second held
// over the floor inside) or past an open edge, drifting outward slowly or
// at the speed of a roll; the two corners of each level where they start
// lie on all four edges, and between them they reach x and z both ways and
// y down.
struct SkyCase {
    const char* name;
    const char* testName;
    int level;
    NxVec3 start;
    NxVec3 velocity;
    bool holdU;  // else a fall, until the level is lost
};

const SkyCase kCases[] = {
    {"level 0, past the south-west corner from the terrace",
     "Level0SouthWestFromTheTerrace", 0, {-486, 30, -116}, {-1.1f, 0, -1.1f}, false},
    {"level 0, past the north-east corner",
     "Level0NorthEast", 0, {266, 16, 206}, {1.1f, 0, 1.1f}, false},
    {"level 0, off the open east edge",
     "Level0OpenEastEdge", 0, {261.5f, -14, 100}, {1, 0, 0}, false},
    {"level 0, U on the terrace's south-west corner",
     "Level0UOnTheTerrace", 0, {-476, 0, -105}, {0, 0, 0}, true},
    {"level 1, past the north-west corner",
     "Level1NorthWest", 1, {-256, 26, 201}, {-1.1f, 0, 1.1f}, false},
    {"level 1, past the south-east corner",
     "Level1SouthEast", 1, {206, 26, -196}, {1.1f, 0, -1.1f}, false},
    {"level 1, off island I1 over the east wall",
     "Level1OffAnIslandOverTheEastWall", 1, {196, 127.5f, -170}, {2, 0, 0}, false},
    {"level 1, U on island I3's north-east corner",
     "Level1UOnAnIsland", 1, {188, 97.5f, 92}, {0, 0, 0}, true},
    // At the speed a ball rolled from the start reaches, a fall carries the
    // camera hundreds past the walls.
    {"level 0, off the open east edge at a roll's speed",
     "Level0OpenEastEdgeAtSpeed", 0, {261.5f, -14, 100}, {61, 0, 0}, false},
    {"level 1, past the south-east corner at speed",
     "Level1SouthEastAtSpeed", 1, {206, 26, -196}, {45, 0, -45}, false},
};

// Frames: a fall from the islands to y -180 takes 8 s; U is held 1 s and
// the ball followed 2 s more.
const long kFallFrameLimit = 600;
const long kUFrames = 60, kUFollowFrames = 120;

const double kPi = 3.14159265358979323846;
const long kLookFrames = 60;
const int kSpinPerFrame = 36;  // 12 degrees

// The sky box's corners as drawn, from the level's model where it stands now.
std::vector<glm::dvec3> skyCorners(const Level& level) {
    const Model& sky = *level.skyboxImporter->firstModel;
    glm::dvec3 lo(1e30), hi(-1e30);
    for (int i = 0; i < sky.getDrawCount(); ++i) {
        const glm::dvec3 p = glm::dvec3(glm::vec3(sky.getPositions()[i])) + glm::dvec3(sky.getPosition());
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    std::vector<glm::dvec3> corners;
    for (int c = 0; c < 8; ++c) corners.emplace_back(c & 1 ? hi.x : lo.x, c & 2 ? hi.y : lo.y, c & 4 ? hi.z : lo.z);
    return corners;
}

double wrapDegrees(double a) {
    while (a > 180.0) a -= 360.0;
    while (a < -180.0) a += 360.0;
    return a;
}

// Mouse movement that turns the camera to the sky box's corner farthest from
// it, where the far plane would cut first. (Yaw 0 looks along -z; a positive
// pitch looks down; a pixel of mouse movement turns the camera by a third of
// a degree.)
void lookAtFarthestCorner(testsupport::GameDriver& driver, const Level& level, const std::vector<glm::dvec3>& corners) {
    const glm::dvec3 camera(-level.cameraX, -level.cameraY, -level.cameraZ);
    glm::dvec3 target = corners[0];
    for (const glm::dvec3& c : corners)
        if (glm::distance(c, camera) > glm::distance(target, camera)) target = c;
    const glm::dvec3 to = glm::normalize(target - camera);
    const double yaw = std::atan2(to.x, -to.z) * 180.0 / kPi;
    const double pitch = -std::asin(to.y) * 180.0 / kPi;
    driver.moveMouse(static_cast<int>(std::lround(wrapDegrees(yaw - level.yaw) * 3.0)),
                     static_cast<int>(std::lround((pitch - level.pitch) * 3.0)));
}

// Levels are never deleted while the game runs; these stay reachable to the
// end, past the destructors of static objects.
std::vector<Level*>& keptLevels() {
    static std::vector<Level*>* levels = new std::vector<Level*>();
    return *levels;
}

struct Sighting {
    long frame = 0;
    long pixels = 0;
    NxVec3 ball, camera;
};

class SkyBox : public ::testing::TestWithParam<SkyCase> {};

std::string describe(const Sighting& s) {
    char text[200];
    std::snprintf(text, sizeof text, "frame %ld: %ld background pixels, ball %.1f %.1f %.1f, camera %.1f %.1f %.1f",
                  s.frame, s.pixels, s.ball.x, s.ball.y, s.ball.z, s.camera.x, s.camera.y, s.camera.z);
    return text;
}

} // namespace

TEST_P(SkyBox, FillsTheBackgroundFrameByFrame) {
    const SkyCase& c = GetParam();
    WindowSettings settings;
    settings.setMode(false);
    settings.setWidth(kWidth);
    settings.setHeight(kHeight);
    GameHandler handler(&settings);
    testsupport::GameDriver driver;
    Level* level = new Level(&settings, c.level);
    keptLevels().push_back(level);
    gCurrentLevel = level;
    Sighting first;
    long frames = 0;
    driver.onFrame = [&](testsupport::GameDriver& d) {
        frames = d.frame();
        if (frames > 1) {
            const FrameGrab grab = FrameGrab::shown(kWidth, kHeight);
            const long pixels = grab.countColour(kClear[0], kClear[1], kClear[2]);
            if (pixels > 0 && first.pixels == 0) {
                first = {frames, pixels, level->ball->pose.t,
                         NxVec3(-level->cameraX, -level->cameraY, -level->cameraZ)};
                grab.save(std::string("skybox_background_") + c.testName + ".png");
            }
        }
        glClearColor(kClear[0] / 255.0f, kClear[1] / 255.0f, kClear[2] / 255.0f, 1.0f);
        if (frames == 1) {
            NxActor* ball = level->physics->ball;
            ball->setGlobalPosition(c.start);
            ball->setLinearVelocity(c.velocity);
            ball->setAngularVelocity(NxVec3(0, 0, 0));
            if (c.holdU) d.hold('U');
        }
        if ((frames / kLookFrames) % 2 == 0)
            lookAtFarthestCorner(d, *level, skyCorners(*level));
        else
            d.moveMouse(kSpinPerFrame, 0);
        if (c.holdU && frames == 1 + kUFrames) d.release('U');
        const long limit = c.holdU ? 1 + kUFrames + kUFollowFrames : kFallFrameLimit;
        if (frames >= limit) d.hold(GLFW_KEY_ESC);
    };
    const int result = level->run();
    EXPECT_EQ(0, first.pixels) << c.name << ", " << describe(first);
    if (c.holdU) {
        EXPECT_EQ(1, result) << "the level ended before the test did";
    } else {
        EXPECT_EQ(2, result) << "the ball was not lost within " << kFallFrameLimit << " frames";
        EXPECT_TRUE(level->content->isLost());
    }
    std::printf("%s: %ld frames\n", c.name, frames);
}

std::string caseName(const ::testing::TestParamInfo<SkyCase>& info) { return info.param.testName; }

INSTANTIATE_TEST_SUITE_P(FallsAndU, SkyBox, ::testing::ValuesIn(kCases), caseName);
