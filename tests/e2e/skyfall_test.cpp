// A fall off level 0's open east edge in the real game, filmed a picture
// every quarter of a second from the start until the level is built again:
// the ball stays in every picture, and the sky above the level's walls stays
// as it was at the start, since the camera follows the ball without turning.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "gameprocess.h"
#include "screenshot.h"

namespace {

using Clock = std::chrono::steady_clock;

const auto kInterval = std::chrono::milliseconds(250);

// The ball's red, dark or lit (not the bricks' or the crate's, which carry
// more green), in the lower half of the picture, where the camera keeps it
// (its spot is at the middle of the bottom edge). The lowest row it
// reaches, for the report.
struct BallSighting {
    int pixels = 0;
    int lowestRow = 0;
};

BallSighting findBall(const e2e::Screenshot& shot) {
    BallSighting ball;
    for (int y = shot.height / 2; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const unsigned char* p = shot.pixel(x, y);
            if (p[0] > 60 && p[1] * 4 < p[0] && p[2] * 4 < p[0]) {
                ball.pixels += 1;
                ball.lowestRow = y;
            }
        }
    return ball;
}

// The sky's rows: those above the level's walls at the start, the counter
// at the top left among them, which does not change either.
const double kSkyRows = 0.45;

// Share of the pixels in the sky's rows that moved off their colour at the
// start by more than the picture's noise.
double skyChange(const e2e::Screenshot& start, const e2e::Screenshot& shot) {
    if (shot.width != start.width || shot.height != start.height) return 1.0;
    const int rows = static_cast<int>(start.height * kSkyRows);
    long changed = 0;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < start.width; ++x) {
            const unsigned char *a = start.pixel(x, y), *b = shot.pixel(x, y);
            changed += std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])}) > 8;
        }
    return double(changed) / (double(rows) * start.width);
}

class SkyInAFall : public ::testing::Test {
protected:
    e2e::VirtualDisplay display;
    void SetUp() override { ASSERT_FALSE(display.name().empty()) << display.problem(); }
};

TEST_F(SkyInAFall, TheBallStaysInSightAndTheSkyAsAtTheStartUntilTheLevelIsBuiltAgain) {
    e2e::GameProcess game(display.name());
    const unsigned long window = game.waitForWindow("Torvimo Game", 120);
    ASSERT_NE(0u, window) << game.report();
    ASSERT_TRUE(game.waitForOutput("Kugel 0x", 120)) << game.report();
    // The camera only rises and falls with the ball while it settles on the
    // floor: the sky is the same then, and any picture with the ball
    // will do as the start.
    e2e::Screenshot start;
    const Clock::time_point shown = Clock::now() + std::chrono::seconds(60);
    while (!(start.grab(display.name(), window) && findBall(start).pixels > 100) && Clock::now() < shown)
        std::this_thread::sleep_for(kInterval);
    ASSERT_GT(findBall(start).pixels, 100) << "no ball in 60 s; " << game.report();
    start.save("skyfall_start.png");

    // D pushes east at yaw 0, until the game is ended. A grab that fails
    // finds the first level's window gone.
    ASSERT_TRUE(game.pressKey("d"));
    int pictures = 0, withoutBall = 0, lowestBallRow = 0;
    double worstSkyChange = 0.0;
    bool rebuilding = false;
    const Clock::time_point end = Clock::now() + std::chrono::seconds(120);
    Clock::time_point next = Clock::now();
    e2e::Screenshot shot, last;
    while (!rebuilding && !game.hasExited() && Clock::now() < end) {
        next += kInterval;
        std::this_thread::sleep_until(next);
        rebuilding = game.countInOutput("GLFW initialized\n") >= 2;
        if (rebuilding || !shot.grab(display.name(), window)) break;
        pictures += 1;
        const double change = skyChange(start, shot);
        if (change > worstSkyChange) {
            worstSkyChange = change;
            shot.save("skyfall_most_changed_sky.png");
        }
        const BallSighting ball = findBall(shot);
        lowestBallRow = std::max(lowestBallRow, ball.lowestRow);
        if (ball.pixels < 20) {
            if (withoutBall == 0) shot.save("skyfall_first_without_ball.png");
            withoutBall += 1;
        }
        last = shot;
    }
    for (int i = 0; i < 200 && !rebuilding && !game.hasExited(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        rebuilding = game.countInOutput("GLFW initialized\n") >= 2;
    }
    ASSERT_TRUE(rebuilding) << "the ball did not fall off the edge in 120 s; " << game.report();
    if (last.width) last.save("skyfall_last.png");
    std::printf("%d pictures, the sky changed by at most %.4f of its pixels, %d without the ball, which reached "
                "row %d of %d\n",
                pictures, worstSkyChange, withoutBall, lowestBallRow, start.height);

    // The roll to the edge and the fall take seconds.
    EXPECT_GE(pictures, 8);
    EXPECT_EQ(0, withoutBall) << "see skyfall_first_without_ball.png";
    // Below the sky's rows, the corner of the level's wall rises as the
    // ball leaves the edge; a roll a little off course may lift it in.
    EXPECT_LT(worstSkyChange, 0.005) << "see skyfall_most_changed_sky.png against skyfall_start.png";
}

} // namespace
