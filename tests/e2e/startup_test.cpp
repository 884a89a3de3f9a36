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
};

TEST_F(GameStartup, ReportsWindowContextAndShadersInOrderAndEndsOnEsc) {
    ASSERT_FALSE(display.name().empty());
    e2e::GameProcess game(display.name());
    unsigned long window = game.waitForWindow("Torvimo Game", 120);
    ASSERT_NE(0u, window) << game.output();
    int width = 0, height = 0;
    ASSERT_TRUE(e2e::windowSize(display.name(), window, &width, &height));
    EXPECT_EQ(1024, width);
    EXPECT_EQ(768, height);
    // Keys count once the frame loop reads them: after the last actor line.
    ASSERT_TRUE(game.waitForOutput("Kugel 0x", 120)) << game.output();
    game.holdKey("Escape", 0.5);
    EXPECT_EQ(0, game.waitForExit(60)) << game.output();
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
    ASSERT_NE(0u, window) << game.output();
    ASSERT_TRUE(game.waitForOutput("Kugel 0x", 120)) << game.output();
    game.requestClose(window);
    EXPECT_EQ(0, game.waitForExit(60)) << game.output();
}

TEST(GameWithoutDisplay, SaysGlfwCouldNotInitAndExitsWithOne) {
    e2e::GameProcess game("");
    EXPECT_EQ(1, game.waitForExit(60)) << game.output();
    EXPECT_NE(std::string::npos, game.output().find("Ubernehme GameHandler\nCould not init GLFW!\n"))
        << game.output();
}

} // namespace
