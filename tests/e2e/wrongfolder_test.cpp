// The game started from a folder other than build/, as from /tmp or the
// repository root by mistake: every file is missing, each reader says so as
// before, and the first file whose folder is missing adds one line naming
// the folder, and where to start the game instead.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "gameprocess.h"

namespace {

const char kNoticeStart[] = "The game reads its files relative to the working folder, ";

// A fresh folder to start the game in, inside a fresh folder of its own, so
// that nothing the game reads by "../" paths is there; beside it, room for a
// copy of the game.
class EmptyFolder {
public:
    EmptyFolder() {
        char name[] = "/tmp/torvimo_wrongXXXXXX";
        if (mkdtemp(name)) outer = name;
        if (!outer.empty() && mkdir(path().c_str(), 0700) != 0) outer.clear();
    }
    ~EmptyFolder() {
        if (outer.empty()) return;
        std::remove(copyPath().c_str());
        rmdir(path().c_str());
        rmdir(outer.c_str());
    }
    std::string path() const { return outer + "/project"; }
    std::string copyPath() const { return outer + "/torvimo"; }
    bool made() const { return !outer.empty(); }

private:
    std::string outer;
};

bool copyFile(const std::string& from, const std::string& to) {
    {
        std::ifstream in(from, std::ios::binary);
        std::ofstream out(to, std::ios::binary);
        out << in.rdbuf();
        if (!in || !out) return false;
    }
    return chmod(to.c_str(), 0700) == 0;
}

std::string buildFolder() {
    char path[PATH_MAX];
    return realpath(".", path) ? std::string(path) : std::string();
}

struct Started {
    const char* name;
    bool copiedAway;  // the game's executable copied out of the build folder, with nothing beside it
};

class WrongWorkingFolder : public ::testing::TestWithParam<Started> {};

TEST_P(WrongWorkingFolder, TheFirstMissingFileNamesTheFolderAndWhereToStartTheGameOnceAndTheGameEndsAsBefore) {
    // Tests run in the build folder, the game's own.
    const std::string build = buildFolder();
    ASSERT_FALSE(build.empty());
    if (build.find_first_of(" '\"\\$") != std::string::npos)
        GTEST_SKIP() << "the line quotes this build folder's path; the quoting is checked by the asset tests";
    e2e::VirtualDisplay display;
    ASSERT_FALSE(display.name().empty()) << display.problem();
    EmptyFolder folder;
    ASSERT_TRUE(folder.made());
    std::string binary;
    if (GetParam().copiedAway) {
        binary = folder.copyPath();
        ASSERT_TRUE(copyFile("torvimo", binary));
    }
    e2e::GameProcess game(display.name(), {}, folder.path(), binary);
    EXPECT_EQ(1, game.waitForExit(120)) << game.report();

    const std::string console = game.output();
    const std::string firstMissing = "Shader file ../src/shader/simple_shader.vert could not be read.\n";
    // Only the build folder's own game knows where its files are.
    const std::string advice = GetParam().copiedAway ? "run it from build/ (cd build && ./torvimo)"
                                                     : "run it from " + build + " (cd " + build + " && ./torvimo)";
    const std::string notice = kNoticeStart + folder.path() + ", where ../src/shader/ is missing: " + advice + ".\n";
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

INSTANTIATE_TEST_SUITE_P(Starts, WrongWorkingFolder,
                         ::testing::Values(Started{"TheBuildFoldersGame", false}, Started{"ACopyElsewhere", true}),
                         [](const ::testing::TestParamInfo<Started>& info) { return std::string(info.param.name); });

} // namespace
