// The start of level 0 as a player sees it, saved to the build folder: the
// sky above, the level's brick walls along the horizon and its stone floor
// below, rather than a blank or flat window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "gameprocess.h"
#include "screenshot.h"

namespace {

// Share of the pixels of rows y0..y1 (sampled every 4th) that pass.
double share(const e2e::Screenshot& shot, int y0, int y1, const std::function<bool(const unsigned char*)>& pass) {
    int hits = 0, total = 0;
    for (int y = y0; y < y1; y += 4)
        for (int x = 0; x < shot.width; x += 4) {
            total += 1;
            hits += pass(shot.pixel(x, y)) ? 1 : 0;
        }
    return total ? double(hits) / total : 0.0;
}

bool skyBlue(const unsigned char* p) { return p[2] > p[0] + 30; }
bool brickRed(const unsigned char* p) { return p[0] > p[1] + 40 && p[0] > p[2] + 40; }
bool stoneGrey(const unsigned char* p) {
    return std::abs(p[0] - p[1]) < 24 && std::abs(p[1] - p[2]) < 24 && p[0] > 20;
}

class LevelStart : public ::testing::Test {
protected:
    e2e::VirtualDisplay display;
    void SetUp() override { ASSERT_FALSE(display.name().empty()) << display.problem(); }
};

TEST_F(LevelStart, LevelZeroShowsSkyBrickWallsAndStoneFloor) {
    e2e::GameProcess game(display.name());
    ASSERT_TRUE(game.waitForOutput("Kugel 0x", 120)) << game.report();
    const std::string path = "level0_start.png";
    unsigned long window = game.waitForWindow("Torvimo Game", 60);
    ASSERT_NE(0u, window) << game.report();
    e2e::Screenshot shot;
    ASSERT_TRUE(game.screenshotAtRest(window, path, &shot));  // the ball has landed
    game.tapKey("Escape");
    EXPECT_EQ(0, game.waitForExit(60)) << game.report();

    ASSERT_EQ(1024, shot.width);
    ASSERT_EQ(768, shot.height);
    EXPECT_GT(shot.distinctColours(0, 0, shot.width, shot.height), 200);
    EXPECT_GT(share(shot, 0, shot.height / 4, skyBlue), 0.5);
    EXPECT_GT(share(shot, shot.height / 3, shot.height * 2 / 3, brickRed), 0.02);
    EXPECT_GT(share(shot, shot.height * 3 / 4, shot.height, stoneGrey), 0.5);
}

} // namespace
