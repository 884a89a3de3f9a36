// The whole game, played by an autopilot through main's level loop: both
// levels won in turn, a fall off an edge, and the closed door of level 0.
#include <gtest/gtest.h>

#include <cstdio>

#include "displayhold.h"
#include "framegrab.h"
#include "game/door.h"
#include "game/gamehandler.h"
#include "game/level.h"
#include "game/levelcontent.h"
#include "gamerun.h"
#include "glfw.h"
#include "render/windowsettings.h"
#include "routes.h"
#include "support/gamedriver.h"

namespace {

::testing::Environment* const gDisplayHold = ::testing::AddGlobalTestEnvironment(new DisplayHold);

// Frames each route may take at most (1/60 s each), with room to spare
// over what the routes take: the autopilot waits for enemies and platforms.
const long kLevel0Frames = 10000;
const long kLevel1Frames = 27000;

// The autopilot plays in a small window: the software renderer's time per
// frame grows with the window (at 320 x 240 it took most of a frame's time,
// under the sanitizers too), and nothing else in the game depends on it.
const int kWidth = 80, kHeight = 60;
// Frames the level built after a won level runs before the test ends.
const long kLookFrames = 120;

// A pilot that keeps the ball where it lands.
std::unique_ptr<RoutePilot> standingStill() {
    return std::make_unique<RoutePilot>(
        std::vector<Leg>{Leg::hold("standing still", [](const PilotView&) { return false; })});
}

int hiddenGems(const LevelContent& content) {
    int hidden = 0;
    for (int i = 0; i < content.gemCount; ++i) hidden += content.gems[i].isVisible() ? 0 : 1;
    return hidden;
}

std::string report(const GameRun& run) {
    std::string text;
    char line[400];
    for (const GameRun::LevelRecord& r : run.levels()) {
        std::snprintf(line, sizeof line, "level %d: %ld frames, won %d, lost %d; pilot: %s\n", r.index, r.frames,
                      r.won, r.lost, r.pilot.c_str());
        text += line;
    }
    std::snprintf(line, sizeof line, "%ld frames in %.1f s: %.1f frames per second\n", run.frames(), run.seconds(),
                  run.frames() / std::max(run.seconds(), 1e-6));
    return text + line;
}

// The gems taken when a level's first stage ended.
struct StageWatch {
    int takenAtStageEnd = -1;

    void look(const Level& l) {
        if (takenAtStageEnd < 0 && l.content->stage == 1) takenAtStageEnd = hiddenGems(*l.content);
    }
};

// One level won through main's level loop, started with it, then the level
// the loop builds next, where the ball stands still for a look.
struct LevelWin {
    const char* name;
    int index;
    std::vector<Leg> (*route)();
    long maxFrames;
    int takenAtStageEnd;  // the first stage's gems, with any hidden from the start
    int hiddenAtWin;
    int nextIndex;
    int hiddenInNext;     // gems hidden from the start in the level built next
};

class LevelWins : public ::testing::TestWithParam<LevelWin> {};

TEST_P(LevelWins, ThenTheLoopBuildsTheOtherLevelAfresh) {
    const LevelWin& c = GetParam();
    StageWatch stages;
    GameRun run(
        [&c](int index, int before) -> std::unique_ptr<RoutePilot> {
            if (before == 0 && index == c.index) return std::make_unique<RoutePilot>(c.route());
            if (before == 1) return standingStill();
            return nullptr;
        },
        c.maxFrames + kLookFrames + 600, kWidth, kHeight);
    run.firstLevel = c.index;
    run.watch = [&](const Level& level, long frame) {
        if (run.levels().size() == 1) stages.look(level);
        if (run.levels().size() == 2 && frame >= kLookFrames) run.quit();
    };
    ASSERT_EQ(0, run.play()) << report(run);
    std::printf("%s", report(run).c_str());
    ASSERT_FALSE(run.budgetExceeded()) << report(run);

    const std::vector<GameRun::LevelRecord>& levels = run.levels();
    ASSERT_EQ(2u, levels.size()) << report(run);
    const GameRun::LevelRecord& won = levels[0];
    EXPECT_EQ(c.index, won.index);
    EXPECT_TRUE(won.won) << report(run);
    EXPECT_LE(won.frames, c.maxFrames);
    EXPECT_EQ(c.takenAtStageEnd, stages.takenAtStageEnd);
    EXPECT_EQ(c.hiddenAtWin, hiddenGems(*won.level->content));

    // The level built next starts afresh and runs: the ball lands and stays.
    const GameRun::LevelRecord& next = levels[1];
    EXPECT_EQ(c.nextIndex, next.index);
    EXPECT_EQ(kLookFrames, next.frames);
    EXPECT_FALSE(next.won || next.lost) << report(run);
    EXPECT_EQ(c.hiddenInNext, hiddenGems(*next.level->content));
    EXPECT_EQ(0, next.level->content->stage);
    EXPECT_GT(next.level->ball->getPosition().y, -180.0f);
}

// Each level won is a test of its own, so that the two run side by side.
// Level 0: seven gems open the door, three more win; "cube4" is hidden from
// the start, so all eleven are hidden at the end. Level 1: thirteen gems
// start the lift, six more win. After level 1 the loop builds level 0 again.
INSTANTIATE_TEST_SUITE_P(Playthrough, LevelWins,
                         ::testing::Values(LevelWin{"Zero", 0, Routes::level0, kLevel0Frames, 7 + 1, 11, 1, 0},
                                           LevelWin{"One", 1, Routes::level1, kLevel1Frames, 13, 19, 0, 1}),
                         [](const ::testing::TestParamInfo<LevelWin>& info) { return info.param.name; });

} // namespace

TEST(Playthrough, RollingOffTheOpenEdgeLosesLevelZeroAndBuildsItAgain) {
    GameRun run(
        [](int, int before) -> std::unique_ptr<RoutePilot> {
            if (before == 0) return std::make_unique<RoutePilot>(Routes::offTheEdge());
            return nullptr;
        },
        3000, kWidth, kHeight);
    ASSERT_EQ(0, run.play()) << report(run);
    ASSERT_FALSE(run.budgetExceeded()) << report(run);
    std::printf("%s", report(run).c_str());
    const std::vector<GameRun::LevelRecord>& levels = run.levels();
    ASSERT_EQ(2u, levels.size()) << report(run);
    EXPECT_TRUE(levels[0].lost);
    EXPECT_FALSE(levels[0].won);
    EXPECT_LE(levels[0].level->ball->getPosition().y, -180.0f);
    EXPECT_EQ(0, levels[1].index);
    EXPECT_NE(levels[0].level, levels[1].level);
}

TEST(Playthrough, ClosedDoorKeepsTheBallOnItsSideForTenSecondsOfFullForce) {
    RoutePilot* pilot = nullptr;
    // The route's last leg pushes east at the door with W held.
    const size_t pushLeg = Routes::atTheClosedDoor().size() - 1;
    long pushFrames = 0;
    float eastmost = -1e9f;
    GameRun run(
        [&pilot](int, int before) -> std::unique_ptr<RoutePilot> {
            if (before != 0) return nullptr;
            auto made = std::make_unique<RoutePilot>(Routes::atTheClosedDoor());
            pilot = made.get();
            return made;
        },
        4000, kWidth, kHeight);
    run.watch = [&](const Level& level, long) {
        if (run.levels().size() != 1 || !pilot || pilot->legIndex() < pushLeg) return;
        const Door& door = level.content->doors[0];
        EXPECT_FALSE(door.isMoving());
        EXPECT_FLOAT_EQ(28.0f, door.getPosition().y);
        eastmost = std::max(eastmost, level.ball->getPosition().x);
        if (++pushFrames >= 600) run.quit();
    };
    ASSERT_EQ(0, run.play()) << report(run);
    ASSERT_FALSE(run.budgetExceeded()) << report(run);
    EXPECT_EQ(600, pushFrames);
    std::printf("%s", report(run).c_str());
    // The door's west face is at x -263 and the ball's radius is 1: pressed
    // against the door, the ball's centre stays west of that face.
    EXPECT_LT(eastmost, -263.0f);
    EXPECT_GT(eastmost, -263.0f - 1.5f) << "the ball never reached the door";
}

// Level 1 as the loop builds it after level 0 is won, in main's window: the
// picture two seconds in, once the ball has landed, is saved to the build
// folder and shows a lit, textured scene.
TEST(Playthrough, LevelOneStartsWithALitTexturedScene) {
    WindowSettings settings;
    GameHandler handler(&settings);
    testsupport::GameDriver driver;
    Level* level = new Level(&settings, 1);
    gCurrentLevel = level;
    FrameGrab start;
    driver.onFrame = [&start](testsupport::GameDriver& d) {
        if (d.frame() == 120) start = FrameGrab::shown(1024, 768);
        if (d.frame() >= 120) d.hold(GLFW_KEY_ESC);
    };
    EXPECT_EQ(1, level->run());
    EXPECT_GT(start.distinctColours(), 200);
    EXPECT_TRUE(start.save("level1_start.png"));
}
