// The game started from a folder other than build/, as from the repository
// root by mistake: every file is missing, each reader says so as before, and
// the first file whose folder is missing adds one line naming the folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "gameprocess.h"

namespace {

const char kNoticeStart[] = "The game reads its files relative to the working folder, ";

// A fresh folder to start the game in, inside a fresh folder of its own, so
// that nothing the game reads by "../" paths is there.
class EmptyFolder {
public:
    EmptyFolder() {
        char name[] = "/tmp/torvimo_wrongXXXXXX";
        if (mkdtemp(name)) outer = name;
        if (!outer.empty() && mkdir(path().c_str(), 0700) != 0) outer.clear();
    }
    ~EmptyFolder() {
        if (outer.empty()) return;
        rmdir(path().c_str());
        rmdir(outer.c_str());
    }
    std::string path() const { return outer + "/project"; }
    bool made() const { return !outer.empty(); }

private:
    std::string outer;
};

TEST(WrongWorkingFolder, TheFirstMissingFileNamesTheFolderOnceAndTheGameEndsAsBefore) {
    e2e::VirtualDisplay display;
    ASSERT_FALSE(display.name().empty()) << display.problem();
    EmptyFolder folder;
    ASSERT_TRUE(folder.made());
    e2e::GameProcess game(display.name(), {}, folder.path());
    EXPECT_EQ(1, game.waitForExit(120)) << game.report();

    const std::string console = game.output();
    const std::string firstMissing = "Shader file ../src/shader/simple_shader.vert could not be read.\n";
    const std::string notice = kNoticeStart + folder.path() +
                               ", where ../src/shader/ is missing: run it from build/ (cd build && ./torvimo).\n";
    EXPECT_EQ(1, game.countInOutput(kNoticeStart)) << console;
    // Right after the first reader's line, which stays as it was.
    EXPECT_NE(std::string::npos, console.find(firstMissing + notice)) << console;
    // The readers' later lines and the last one are unchanged.
    EXPECT_NE(std::string::npos, console.find("Vertex shader file ../src/shader/particleShader.vert does not exist.\n"));
    EXPECT_NE(std::string::npos,
              console.find("Model file ../models/sphere.FBX could not be loaded: cannot read ../models/sphere.FBX\n"));
    EXPECT_NE(std::string::npos, console.find("Required model file ../models/sphere.FBX yielded no model; the game "
                                              "cannot start this level."))
        << console;
}

} // namespace
