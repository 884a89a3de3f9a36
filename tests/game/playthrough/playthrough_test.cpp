// The whole game, played by an autopilot through main's level loop: each
// level won in a process of its own and followed into the level the loop
// builds next, a fall off an edge, the closed door of level 0, and level 1's
// first picture.
#include <gtest/gtest.h>

#include <cstdio>
#include <utility>

#include "displayhold.h"
#include "framegrab.h"
#include "game/door.h"
#include "game/gamehandler.h"
#include "game/level.h"
#include "game/levelcontent.h"
#include "gamerun.h"
#include "glfw.h"
#include "landingwatch.h"
#include "render/windowsettings.h"
#include "routes.h"
#include "support/gamedriver.h"

namespace {

::testing::Environment* const gDisplayHold = ::testing::AddGlobalTestEnvironment(new DisplayHold);

// Frames each route may take at most (1/60 s each), with room to spare
// over what the routes take: the autopilot waits for enemies and platforms.
const long kLevel0Frames = 10000;
const long kLevel1Frames = 27000;
// Frames level 1's route may take from the ball at rest at the start to its
// first gem, "cube14" in the basin (about 1,300).
const long kLevel1FirstGemFrames = 3000;

// The autopilot plays in a small window: the software renderer's time per
// frame grows with the window (at 320 x 240 it took most of a frame's time,
// under the sanitizers too), and nothing else in the game depends on it.
const int kWidth = 80, kHeight = 60;
// Frames the ball of the level built after a won level may take to land and
// settle (a drop from the start settles in about 7 s), and the frames in a
// row it must then rest on the floor under its start.
const long kSettleFrames = 900;
const long kRestFrames = 60;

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

// The gem counter as the level hands it to the HUD: gems taken in the
// stage, gems the stage needs.
using Counter = std::pair<int, int>;

Counter counterOf(const Level& l) { return {l.content->getCollectedCount(), l.content->getNeededCount()}; }

// The pilot of the level built after a win: keeps the ball where it drops
// until it rests, then follows the route, if there is one.
std::unique_ptr<RoutePilot> restThenFollow(const LandingWatch& landing, std::vector<Leg> (*route)()) {
    std::vector<Leg> legs{Leg::hold("resting where it dropped", [&landing](const PilotView&) {
        return landing.rested();
    })};
    if (route)
        for (Leg& leg : route()) legs.push_back(std::move(leg));
    return std::make_unique<RoutePilot>(std::move(legs));
}

// One level won through main's level loop, started with it, then the level
// the loop builds next in the same process: the ball drops onto the floor
// under its start and rests there, and with a route the autopilot takes
// that level's first gem.
struct LevelWin {
    const char* name;
    int index;
    std::vector<Leg> (*route)();
    long maxFrames;
    int takenAtStageEnd;  // the first stage's gems, with any hidden from the start
    int hiddenAtWin;
    int nextIndex;
    int hiddenInNext;     // gems hidden from the start in the level built next
    int neededInNext;     // gems its first stage needs
    std::vector<Leg> (*nextRoute)();  // followed there to its first gem; null: the ball stays
    long nextRouteFrames;             // frames that may take
};

class LevelWins : public ::testing::TestWithParam<LevelWin> {};

TEST_P(LevelWins, ThenTheLoopBuildsTheOtherLevelAfresh) {
    const LevelWin& c = GetParam();
    StageWatch stages;
    LandingWatch landing(kRestFrames);
    Counter atRest{-1, -1}, atEnd{-1, -1};
    long quitFrame = -1;
    GameRun run(
        [&c, &landing](int index, int before) -> std::unique_ptr<RoutePilot> {
            if (before == 0 && index == c.index) return std::make_unique<RoutePilot>(c.route());
            if (before == 1) return restThenFollow(landing, c.nextRoute);
            return nullptr;
        },
        c.maxFrames + kSettleFrames + c.nextRouteFrames + 600, kWidth, kHeight);
    run.firstLevel = c.index;
    run.watch = [&](const Level& level, long frame) {
        if (run.levels().size() == 1) stages.look(level);
        if (run.levels().size() != 2 || quitFrame >= 0) return;
        landing.look(level, frame);
        if (landing.rested() && atRest.second < 0) atRest = counterOf(level);
        const bool done = landing.rested() && (!c.nextRoute || level.content->getCollectedCount() > 0);
        if (done || (!landing.rested() && frame >= kSettleFrames)) {
            atEnd = counterOf(level);
            quitFrame = frame;
            run.quit();
        }
    };
    ASSERT_EQ(0, run.play()) << report(run);
    std::printf("%s%s\n", report(run).c_str(), landing.describe().c_str());
    ASSERT_FALSE(run.budgetExceeded()) << report(run);

    // Two levels built: a third would mean the level built next was lost.
    const std::vector<GameRun::LevelRecord>& levels = run.levels();
    ASSERT_GE(levels.size(), 2u) << report(run);
    EXPECT_EQ(2u, levels.size()) << report(run);
    const GameRun::LevelRecord& won = levels[0];
    EXPECT_EQ(c.index, won.index);
    EXPECT_TRUE(won.won) << report(run);
    EXPECT_LE(won.frames, c.maxFrames);
    EXPECT_EQ(c.takenAtStageEnd, stages.takenAtStageEnd);
    EXPECT_EQ(c.hiddenAtWin, hiddenGems(*won.level->content));

    // The level built next starts afresh and runs until the test ends it.
    const GameRun::LevelRecord& next = levels[1];
    EXPECT_EQ(c.nextIndex, next.index);
    EXPECT_EQ(quitFrame, next.frames);
    EXPECT_FALSE(next.won || next.lost) << report(run);
    EXPECT_EQ(0, next.level->content->stage);
    EXPECT_GT(next.level->ball->getPosition().y, -180.0f);
    // The ball drops onto the floor under its start and rests on it.
    ASSERT_TRUE(landing.floorFound()) << landing.describe();
    EXPECT_TRUE(landing.landed()) << landing.describe();
    EXPECT_TRUE(landing.rested()) << landing.describe();
    EXPECT_FALSE(landing.sank()) << landing.describe();
    // The counter reads none of the first stage's gems while it rests, and
    // one once the route has taken its first.
    EXPECT_EQ(Counter(0, c.neededInNext), atRest);
    const int taken = c.nextRoute ? 1 : 0;
    EXPECT_EQ(Counter(taken, c.neededInNext), atEnd) << report(run);
    EXPECT_EQ(c.hiddenInNext + taken, hiddenGems(*next.level->content));
}

// Each level won is a test of its own, so that the two run side by side.
// Level 0: seven gems open the door, three more win; "cube4" is hidden from
// the start, so all eleven are hidden at the end. Level 1: thirteen gems
// start the lift, six more win. After level 0 the loop builds level 1, whose
// first gem the autopilot takes; after level 1 it builds level 0 again.
INSTANTIATE_TEST_SUITE_P(
    Playthrough, LevelWins,
    ::testing::Values(
        LevelWin{"Zero", 0, Routes::level0, kLevel0Frames, 7 + 1, 11, 1, 0, 13, Routes::level1, kLevel1FirstGemFrames},
        LevelWin{"One", 1, Routes::level1, kLevel1Frames, 13, 19, 0, 1, 7, nullptr, 0}),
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

// Level 1 built on its own, in main's window: the picture two seconds in,
// once the ball has first landed, is saved to the build folder and shows a
// lit, textured scene.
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
