// The real input path: X events from xdotool, GLFW 3, our GLFW 2.7 layer and
// the level. The pointer starts away from the window's centre (larger
// screens, points moved to beforehand, corners), and the level must start
// with the same level view as from a centred pointer, also when it is built
// again after a fall.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "gameprocess.h"
#include "screenshot.h"
#include "windowmanager.h"

namespace {

const int kWindowWidth = 1024, kWindowHeight = 768;
// Views are told apart by their sky, above the level's walls: it depends on
// pitch and yaw alone, where the ground also shows where the ball came to
// rest (a little differently from run to run). Share of the sky's 32 x 32
// blocks that may differ between two pictures of the same view; a view turned
// by a degree moves the clouds by several pixels and differs in far more.
const double kSameView = 0.05;
const double kOtherView = 0.25;

double viewDifference(const e2e::Screenshot& a, const e2e::Screenshot& b) {
    return a.blockDifferenceFrom(b, 32, kWindowHeight * 2 / 5);
}

// A display and the screen point where the game holds its captured pointer:
// its window's centre (at the screen's origin without a window manager).
struct CaptureCentre {
    std::string display;
    int x = 0, y = 0;
};

bool findCaptureCentre(const std::string& display, unsigned long window, CaptureCentre* centre) {
    centre->display = display;
    return e2e::windowCentre(display, window, &centre->x, &centre->y);
}

void sleepFor(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

double modifiedTime(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? double(info.st_mtime) : -1.0;
}

// The level start seen from a pointer at the window's centre (a 1024 x 768
// screen, where the server starts the pointer there). Kept in the build folder
// for the other tests of this run; made again when the game or this test
// program is newer. Tests running side by side may make it at the same time:
// each shoots into a file of its own and renames only a picture at rest into
// place, so no test ever reads another's picture of a view still moving.
const e2e::Screenshot& centredStart() {
    static e2e::Screenshot shot;
    const std::string path = "centred_start.png";
    if (shot.width) return shot;
    const double newestProgram = std::max(modifiedTime("torvimo"), modifiedTime("/proc/self/exe"));
    if (modifiedTime(path) < newestProgram || !shot.load(path)) {
        const std::string scratch = "centred_start." + std::to_string(getpid()) + ".png";
        e2e::VirtualDisplay display(kWindowWidth, kWindowHeight);
        e2e::GameProcess game(display.name());
        unsigned long window = game.waitForWindow("Torvimo Game", 120);
        if (window && game.waitForOutput("Kugel 0x", 120) && game.screenshotAtRest(window, scratch, &shot))
            std::rename(scratch.c_str(), path.c_str());
        else
            shot = e2e::Screenshot();
        std::remove(scratch.c_str());
        game.tapKey("Escape");
        game.waitForExit(60);
    }
    return shot;
}

// Moves the captured pointer by (dx, dy) in steps a mouse would make, each
// taken in by the game before the next: GLFW puts the captured pointer back
// at the window's centre once it has read a movement. Steps go to absolute
// points, so no pointer acceleration changes their size.
void moveCapturedPointerBy(const CaptureCentre& centre, int dx, int dy) {
    const int step = 120;
    while (dx != 0 || dy != 0) {
        int sx = dx > 0 ? std::min(step, dx) : std::max(-step, dx);
        int sy = dy > 0 ? std::min(step, dy) : std::max(-step, dy);
        e2e::movePointerTo(centre.display, centre.x + sx, centre.y + sy);
        dx -= sx;
        dy -= sy;
        ASSERT_TRUE(e2e::waitForPointerAt(centre.display, centre.x, centre.y, 30))
            << "the game did not take in a movement in 30 s; " << e2e::inputState(centre.display);
    }
}

// Moves the captured pointer by (dx, dy) and waits until the game has drawn
// a frame that shows it: a small movement there and back is taken in after
// that frame's swap (the turn by its last unit may not show).
void turnCamera(const CaptureCentre& centre, int dx, int dy) {
    moveCapturedPointerBy(centre, dx, dy);
    moveCapturedPointerBy(centre, 1, 0);
    moveCapturedPointerBy(centre, -1, 0);
}

// F1 tapped once its last press is eleven frames old (an option key fires
// at most every eleventh frame; a press in between is lost): the game sees
// one press however long its frames take. (Held until the game has
// switched, it would switch again eleven frames later if the release came
// later than that, as it may on a loaded machine.)
void freeCursor(e2e::GameProcess& game, const std::string& display) {
    ASSERT_TRUE(e2e::pointerGrabbed(display)) << "the cursor is not captured; " << e2e::inputState(display);
    ASSERT_TRUE(game.waitElevenFrames(60)) << game.report();
    ASSERT_TRUE(game.tapKey("F1"));
    ASSERT_TRUE(e2e::waitForPointerGrab(display, false, 30)) << "F1 did not free the cursor in 30 s; "
                                                             << e2e::inputState(display);
}

// The pointer must be away from the window's centre: a capture moves it
// there, then grabs it. A look at the grab in between would hold the pointer
// for a moment and make the game's grab fail: a movement taken in shows that
// the capture is complete.
void captureCursor(e2e::GameProcess& game, const CaptureCentre& centre) {
    ASSERT_TRUE(game.waitElevenFrames(60)) << game.report();
    ASSERT_TRUE(game.tapKey("F1"));
    ASSERT_TRUE(e2e::waitForPointerAt(centre.display, centre.x, centre.y, 30))
        << "F1 did not capture the cursor in 30 s; " << e2e::inputState(centre.display);
    moveCapturedPointerBy(centre, 1, 0);
    moveCapturedPointerBy(centre, -1, 0);
    ASSERT_TRUE(e2e::pointerGrabbed(centre.display)) << e2e::inputState(centre.display);
}

struct PointerStart {
    const char* name;
    int screenWidth, screenHeight;
    int x, y;  // where the pointer is put before the game starts; -1: where the server puts it
    bool windowManager;  // the game's window framed, placed and focused by Openbox
};

class PointerAwayFromTheCentre : public ::testing::TestWithParam<PointerStart> {
protected:
    void SetUp() override {
        ASSERT_NE(0, centredStart().width) << "no picture of the centred start";
        ASSERT_FALSE(display.name().empty()) << display.problem();
        if (GetParam().windowManager) {
            manager = std::make_unique<e2e::WindowManager>(display.name());
            ASSERT_EQ("", manager->problem());
        }
    }
    e2e::VirtualDisplay display{GetParam().screenWidth, GetParam().screenHeight};
    std::unique_ptr<e2e::WindowManager> manager;
};

// Started with the pointer where the case puts it, the level shows the
// centred start's view. Then the pointer goes back to that point before the
// ball is rolled east off the open edge, with the camera as it was: F1 frees
// the cursor, the pointer goes to the point (which turns the camera), F1
// captures it again, the mouse turns the camera back, and F1 frees it, which
// gives the pointer back where it was captured. The level built again shows
// the same view as the first.
TEST_P(PointerAwayFromTheCentre, LevelStartsLevelAndIsBuiltAgainLevelAfterAFall) {
    const PointerStart& start = GetParam();
    if (start.x >= 0) e2e::movePointerTo(display.name(), start.x, start.y);
    int pointX = 0, pointY = 0;
    ASSERT_TRUE(e2e::pointerPosition(display.name(), &pointX, &pointY));
    e2e::GameProcess game(display.name());

    unsigned long window = game.waitForWindow("Torvimo Game", 120);
    ASSERT_NE(0u, window) << game.report();
    CaptureCentre centre;
    ASSERT_TRUE(findCaptureCentre(display.name(), window, &centre));
    ASSERT_FALSE(pointX == centre.x && pointY == centre.y);
    ASSERT_TRUE(game.waitForOutput("Kugel 0x", 120)) << game.report();
    e2e::Screenshot first;
    ASSERT_TRUE(game.screenshotAtRest(window, std::string("start_") + start.name + ".png", &first));
    EXPECT_LT(viewDifference(first, centredStart()), kSameView);

    freeCursor(game, display.name());
    int freedX = -1, freedY = -1;
    ASSERT_TRUE(e2e::pointerPosition(display.name(), &freedX, &freedY));
    e2e::movePointerTo(display.name(), pointX, pointY);
    captureCursor(game, centre);
    turnCamera(centre, freedX - pointX, freedY - pointY);
    freeCursor(game, display.name());
    int x = -1, y = -1;
    ASSERT_TRUE(e2e::pointerPosition(display.name(), &x, &y));
    EXPECT_TRUE(x == pointX && y == pointY) << "the freed pointer is at " << x << ", " << y;

    // D pushes east at yaw 0. Let go once the next level starts building,
    // before it reads keys.
    ASSERT_TRUE(game.pressKey("d"));
    bool rebuilding = false;
    for (int i = 0; i < 1800 && !rebuilding && !game.hasExited(); ++i) {
        sleepFor(0.05);
        rebuilding = game.countInOutput("GLFW initialized\n") >= 2;
    }
    game.releaseKey("d");
    ASSERT_TRUE(rebuilding) << "the ball did not fall off the edge in 90 s; " << game.report();

    for (int i = 0; i < 2400 && game.countInOutput("Kugel 0x") < 2 && !game.hasExited(); ++i) sleepFor(0.05);
    ASSERT_EQ(2, game.countInOutput("Kugel 0x")) << game.report();
    unsigned long again = game.waitForWindow("Torvimo Game", 60);
    ASSERT_NE(0u, again) << game.report();
    e2e::Screenshot rebuilt;
    ASSERT_TRUE(game.screenshotAtRest(again, std::string("rebuilt_") + start.name + ".png", &rebuilt));
    EXPECT_LT(viewDifference(rebuilt, centredStart()), kSameView);

    game.tapKey("Escape");
    EXPECT_EQ(0, game.waitForExit(60)) << game.report();
}

INSTANTIATE_TEST_SUITE_P(Screens, PointerAwayFromTheCentre,
                         ::testing::Values(PointerStart{"FreshLargeScreen", 1280, 1024, -1, -1, false},
                                           PointerStart{"TopLeftCorner", 1280, 1024, 0, 0, false},
                                           PointerStart{"BottomRightCornerOfAWideScreen", 1920, 1080, 1919, 1079, false},
                                           PointerStart{"InsideTheWindow", 1600, 1200, 900, 700, false},
                                           PointerStart{"BottomRightCornerUnderAWindowManager", 1920, 1080, 1919,
                                                        1079, true}),
                         [](const ::testing::TestParamInfo<PointerStart>& info) { return std::string(info.param.name); });

class CapturedMouse : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(0, centredStart().width) << "no picture of the centred start";
        ASSERT_FALSE(display.name().empty()) << display.problem();
    }
    e2e::VirtualDisplay display{1280, 1024};
};

// 3 mouse units a degree: 360 units turn the camera by 120 degrees and 540 by
// 180, both away from the start's view; 1080 turn it once round, back to it.
// Held W then rolls the ball on, and every option key, tapped, says what it
// switched to.
TEST_F(CapturedMouse, TurnsTheCameraAtThreeUnitsADegreeWIsHeldAndOptionKeysSpeak) {
    e2e::movePointerTo(display.name(), 100, 900);
    e2e::GameProcess game(display.name());
    unsigned long window = game.waitForWindow("Torvimo Game", 120);
    ASSERT_NE(0u, window) << game.report();
    CaptureCentre centre;
    ASSERT_TRUE(findCaptureCentre(display.name(), window, &centre));
    ASSERT_TRUE(game.waitForOutput("Kugel 0x", 120)) << game.report();
    e2e::Screenshot start, turned120, turned180, turned360, rolled;
    ASSERT_TRUE(game.screenshotAtRest(window, "mouse_start.png", &start));
    EXPECT_LT(viewDifference(start, centredStart()), kSameView);

    turnCamera(centre, 360, 0);
    ASSERT_TRUE(game.screenshotOfWindow(window, "mouse_120.png", &turned120));
    turnCamera(centre, 180, 0);
    ASSERT_TRUE(game.screenshotOfWindow(window, "mouse_180.png", &turned180));
    turnCamera(centre, 540, 0);
    ASSERT_TRUE(game.screenshotOfWindow(window, "mouse_360.png", &turned360));
    EXPECT_GT(viewDifference(turned120, start), kOtherView);
    EXPECT_GT(viewDifference(turned180, start), kOtherView);
    EXPECT_GT(viewDifference(turned180, turned120), kOtherView);
    EXPECT_LT(viewDifference(turned360, start), kSameView);

    game.holdKey("w", 2.0);
    sleepFor(0.5);
    ASSERT_TRUE(game.screenshotOfWindow(window, "mouse_after_w.png", &rolled));
    EXPECT_GT(rolled.blockDifferenceFrom(turned360), kSameView);  // the ground moved by

    const struct {
        const char* key;
        const char* message;
    } options[] = {{"F4", "Textur-Sampling-Quality: Nearest Neighbor\n"},
                   {"F5", "Mip Mapping-Quality: Off\n"},
                   {"F6", "Vertex-Array Mode\n"},
                   {"F8", "Frustum Culling deactivated\n"}};
    for (const auto& option : options) {
        ASSERT_TRUE(game.tapKey(option.key));
        EXPECT_TRUE(game.waitForOutput(option.message, 30)) << option.key << "\n" << game.report();
    }
    game.tapKey("Escape");
    EXPECT_EQ(0, game.waitForExit(60)) << game.report();
}

} // namespace
