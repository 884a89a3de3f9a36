/*
 * Runs the game on a virtual display three ways. Untouched, it must draw a textured frame with the
 * ball's red low in the middle, answer F4, F5 and a held w with the lines and changes expected,
 * and end with status 0 on Esc. Without the crate model it must end by itself with status 1.
 * Without the level model it must still start and then end cleanly.
 */
#include <cstdio>
#include <gtest/gtest.h>
#include <string>

#include "gameprocess.h"
#include "screenshot.h"

namespace {

// Share of the pixels in the ball's spot, below the screen centre, that are
// the ball's red.
double redShareAroundBall(const e2e::Screenshot& shot) {
    // Samples the bottom quarter of the shot across the 80 columns around its middle; on a
    // 1024x768 shot that is rows 576 to 767, 15360 pixels, so the 0.01 threshold below needs at
    // least 154 red ones.
    int red = 0, total = 0;
    for (int y = shot.height * 3 / 4; y < shot.height; ++y)
        for (int x = shot.width / 2 - 40; x < shot.width / 2 + 40; ++x) {
            const unsigned char* p = shot.pixel(x, y);
            total += 1;
            // Red here means a strong first channel with both others low.
            if (p[0] > 140 && p[1] < 90 && p[2] < 90) red += 1;
        }
    return double(red) / total;
}

class GamePlay : public ::testing::Test {
protected:
    e2e::VirtualDisplay display;
    void SetUp() override { ASSERT_FALSE(display.name().empty()) << display.problem(); }
};

TEST_F(GamePlay, ShowsALitTexturedSceneWithTheBallThatHoldingWChangesAndEndsOnEsc) {
    e2e::GameProcess game(display.name());
    ASSERT_TRUE(game.waitForOutput("Kugel 0x", 120)) << game.report();
    ASSERT_TRUE(game.tapKey("F4"));
    ASSERT_TRUE(game.waitForOutput("Textur-Sampling-Quality: Nearest Neighbor\n", 60)) << game.report();
    ASSERT_TRUE(game.waitElevenFrames(60)) << game.report();  // the level is on the screen
    e2e::Screenshot start, after;
    ASSERT_TRUE(game.screenshot("level_start.png", &start));
    ASSERT_TRUE(game.tapKey("F5"));
    ASSERT_TRUE(game.waitForOutput("Mip Mapping-Quality: Off\n", 60)) << game.report();
    // Three seconds of w must change the picture enough that the difference from the first shot is
    // above 0.05, checked below.
    game.holdKey("w", 3.0);
    ASSERT_TRUE(game.screenshot("level_after_w.png", &after));
    game.tapKey("Escape");
    EXPECT_EQ(0, game.waitForExit(60)) << game.report();

    // Textures and light give many colours; a flat or black frame gives few.
    EXPECT_GT(start.distinctColours(0, 0, start.width, start.height), 200);
    // The ball must be where the camera starts, below the centre of the screen.
    EXPECT_GT(redShareAroundBall(start), 0.01);
    EXPECT_GT(after.differenceFrom(start), 0.05);

    const std::string out = game.output();
    // Each of these must appear somewhere in the console, in any order.
    for (const char* line : {"Stone\n", "Ball\n", "SkyBox\n", "Kugel 0x", "Level 0x", "cube0 0x",
                             "crate0 0x", "door0 0x", "enemy0 0x",
                             "Textur-Sampling-Quality: Nearest Neighbor\n",
                             "Mip Mapping-Quality: Off\n"})
        EXPECT_NE(std::string::npos, out.find(line)) << line << "\n" << out;
}

TEST_F(GamePlay, MissingRequiredModelFileIsNamedAndEndsWithStatusOne) {
    e2e::DataSandbox data;
    std::remove(data.path("models/crate.FBX").c_str());
    e2e::GameProcess game(display.name(), {}, data.workingDirectory());
    EXPECT_EQ(1, game.waitForExit(60)) << game.report();
    EXPECT_NE(std::string::npos,
              game.output().find("Required model file ../models/crate.FBX yielded no model"))
        << game.report();
}

TEST_F(GamePlay, MissingLevelFileStillStartsTheLevel) {
    e2e::DataSandbox data;
    // The level model is optional: the game reports the problem and starts anyway.
    std::remove(data.path("models/level1.FBX").c_str());
    e2e::GameProcess game(display.name(), {}, data.workingDirectory());
    ASSERT_TRUE(game.waitForOutput("Kugel 0x", 120)) << game.report();
    game.tapKey("Escape");
    EXPECT_EQ(0, game.waitForExit(60)) << game.report();
    EXPECT_NE(std::string::npos, game.output().find("Probleme beim Initialiesieren des Files.")) << game.report();
}

} // namespace
