#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "gameprocess.h"

namespace {

// Every line must appear, in this order, somewhere after the one before.
void expectInOrder(const std::string& text, const std::vector<std::string>& lines) {
    size_t from = 0;
    for (const std::string& line : lines) {
        size_t at = text.find(line, from);
        ASSERT_NE(std::string::npos, at) << "missing after offset " << from << ": " << line << "\n"
                                         << text;
        from = at + line.size();
    }
}

class GameStartup : public ::testing::Test {
protected:
    e2e::VirtualDisplay display;
    void SetUp() override { ASSERT_FALSE(display.name().empty()) << display.problem(); }
};

TEST_F(GameStartup, ReportsWindowContextAndShadersInOrderAndEndsOnEsc) {
    e2e::GameProcess game(display.name());
    unsigned long window = game.waitForWindow("Torvimo Game", 120);
    ASSERT_NE(0u, window) << game.report();
    int width = 0, height = 0;
    ASSERT_TRUE(e2e::windowSize(display.name(), window, &width, &height));
    EXPECT_EQ(1024, width);
    EXPECT_EQ(768, height);
    EXPECT_FALSE(e2e::windowResizable(display.name(), window));  // only the first attempt pins the size
    // Keys count once the frame loop reads them: after the last actor line.
    ASSERT_TRUE(game.waitForOutput("Kugel 0x", 120)) << game.report();
    // Press and release reach the game between two frames (as every press
    // may on a loaded machine); the game still sees the press.
    game.tapKey("Escape");
    EXPECT_EQ(0, game.waitForExit(60)) << game.report();
    expectInOrder(game.output(), {"Ubernehme GameHandler\n", "GLFW initialized\n",
                                  "OpenGL 3.2 core context created\n", "GLEW initialized\n",
                                  "Vertex-shader loaded and compiled successfully.\n",
                                  "Fragment-shader loaded and compiled successfully.\n",
                                  "Shader-program linked successfully.\n\n", "\nTesting:\n",
                                  "OpenGL Version: ", "Having a compatibility-profile\n",
                                  "Context is NOT forward compatible.\n",
                                  "Doing illegal operation (glTranslate) now...\n"});
}

TEST_F(GameStartup, ClosingTheWindowLikeAWindowManagerEndsWithStatusZero) {
    e2e::GameProcess game(display.name());
    unsigned long window = game.waitForWindow("Torvimo Game", 120);
    ASSERT_NE(0u, window) << game.report();
    ASSERT_TRUE(game.waitForOutput("Kugel 0x", 120)) << game.report();
    game.requestClose(window);
    EXPECT_EQ(0, game.waitForExit(60)) << game.report();
}

// A driver that offers at most OpenGL 3.0 or 3.1 refuses the first attempt
// (3.2); the second, 3.0 forward compatible, is granted, and its window is
// one the user may resize.
class GameOnAnOlderDriver : public ::testing::TestWithParam<const char*> {
protected:
    e2e::VirtualDisplay display;
    void SetUp() override { ASSERT_FALSE(display.name().empty()) << display.problem(); }
};

TEST_P(GameOnAnOlderDriver, GetsTheForwardCompatibleContextOfTheSecondAttemptInAResizableWindow) {
    const std::string version = GetParam();
    e2e::GameProcess game(display.name(), {"MESA_GL_VERSION_OVERRIDE=" + version});
    unsigned long window = game.waitForWindow("Torvimo Game", 120);
    ASSERT_NE(0u, window) << game.report();
    EXPECT_TRUE(e2e::windowResizable(display.name(), window));
    ASSERT_TRUE(game.waitForOutput("Kugel 0x", 120)) << game.report();
    game.tapKey("Escape");
    EXPECT_EQ(0, game.waitForExit(60)) << game.report();
    expectInOrder(game.output(), {"GLFW initialized\n", "OpenGL 3.0 forward compatible context created\n",
                                  "GLEW initialized\n", "OpenGL Version: " + version,
                                  "Context is forward compatible.\n"});
    EXPECT_EQ(std::string::npos, game.output().find("OpenGL 3.2 core context created")) << game.report();
}

INSTANTIATE_TEST_SUITE_P(Versions, GameOnAnOlderDriver, ::testing::Values("3.0", "3.1"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return info.index == 0 ? std::string("GL30") : std::string("GL31");
                         });

struct UnusableDisplay {
    const char* display;  // empty: no DISPLAY at all
    const char* reason;   // GLFW's own text, on the line after the game's
};

class GameWithoutDisplay : public ::testing::TestWithParam<UnusableDisplay> {};

TEST_P(GameWithoutDisplay, SaysGlfwCouldNotInitAndWhyAndExitsWithOneNoticedAtOnce) {
    e2e::GameProcess game(GetParam().display);
    // The harness sees that the game has ended instead of waiting out its limit.
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(game.waitForOutput("Kugel 0x", 120));
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 60);
    EXPECT_EQ(1, game.waitForExit(60)) << game.report();
    EXPECT_NE(std::string::npos, game.report().find("the game exited with status 1;")) << game.report();
    std::string lines = std::string("Ubernehme GameHandler\nCould not init GLFW!\nGLFW error: ") + GetParam().reason + "\n";
    EXPECT_NE(std::string::npos, game.output().find(lines)) << game.report();
}

INSTANTIATE_TEST_SUITE_P(Table, GameWithoutDisplay,
                         ::testing::Values(UnusableDisplay{"", "X11: The DISPLAY environment variable is missing"},
                                           UnusableDisplay{":64999", "X11: Failed to open display :64999"}),
                         [](const ::testing::TestParamInfo<UnusableDisplay>& info) {
                             return info.index == 0 ? std::string("Unset") : std::string("NoServer");
                         });

} // namespace
