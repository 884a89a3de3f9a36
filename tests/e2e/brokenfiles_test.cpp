/*
 * Damages one data file at a time in a private copy of the game's folders, starts the game there
 * and checks that the console names that file. The game must then either play on until Esc or end
 * by itself with the status the table gives. Each case builds its own DataSandbox, so the damage
 * of one case is gone before the next. SetUp requires the virtual display to be running before any
 * case starts.
 */
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

#include "gameprocess.h"

namespace {

// Remove deletes the file; Truncate keeps its first half; Garble keeps its length but flips bits
// in a sparse run of bytes.
enum Damage { Remove, Truncate, Garble };

struct BrokenFile {
    const char* file;  // below the data root
    Damage damage;
    const char* line;  // what the console must say
    int status;        // 0: the game plays on until Esc
};

void damage(const std::string& path, Damage how) {
    if (how == Remove) {
        std::remove(path.c_str());
        return;
    }
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    // Integer halving: a file of 101 bytes keeps 50.
    if (how == Truncate) bytes.resize(bytes.size() / 2);
    // Flips bits in every seventh byte from offset 30 on, leaving the first 30 bytes as they were:
    // a 100-byte file has its ten bytes at 30, 37, … 93 changed, and a file of 30 bytes or fewer
    // is not changed at all.
    if (how == Garble)
        for (size_t i = 30; i < bytes.size(); i += 7) bytes[i] = static_cast<char>(bytes[i] ^ 0x5a);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class BrokenFiles : public ::testing::TestWithParam<BrokenFile> {
protected:
    e2e::VirtualDisplay display;
    void SetUp() override { ASSERT_FALSE(display.name().empty()) << display.problem(); }
};

TEST_P(BrokenFiles, AreNamedAndTheGameGoesOnOrEndsInOrder) {
    const BrokenFile& c = GetParam();
    e2e::DataSandbox data;
    damage(data.path(c.file), c.damage);
    e2e::GameProcess game(display.name(), {}, data.workingDirectory());
    // Only a game that plays on reaches the line beginning Kugel 0x, and Esc then ends it with
    // status 0; a case expecting status 1 just waits for the game to end by itself.
    if (c.status == 0) {
        ASSERT_TRUE(game.waitForOutput("Kugel 0x", 120)) << game.report();
        game.tapKey("Escape");
    }
    EXPECT_EQ(c.status, game.waitForExit(60)) << game.report();
    EXPECT_NE(std::string::npos, game.output().find(c.line)) << game.report();
    // Started from the right folder: no word of the working folder.
    EXPECT_EQ(0, game.countInOutput("relative to the working folder")) << game.report();
}

// The table holds both outcomes: the crate and mace cases expect status 1, while damaged level,
// texture and shader files leave the game playing.
INSTANTIATE_TEST_SUITE_P(
    Table, BrokenFiles,
    ::testing::Values(
        BrokenFile{"models/level1.FBX", Truncate, "Model file ../models/level1.FBX could not be loaded", 0},
        BrokenFile{"models/level1.FBX", Garble, "Model file ../models/level1.FBX could not be loaded", 0},
        BrokenFile{"models/crate.FBX", Garble,
                   "Required model file ../models/crate.FBX yielded no model", 1},
        BrokenFile{"models/mace.FBX", Truncate, "Model file ../models/mace.FBX could not be loaded", 1},
        BrokenFile{"Texturen/crate.png", Remove, "Image could not be loaded: ../Texturen/crate.png", 0},
        BrokenFile{"Texturen/ball.png", Truncate, "Image could not be loaded: ../Texturen/ball.png", 0},
        BrokenFile{"Texturen/drei.png", Remove, "Image could not be loaded: ../Texturen/drei.png", 0},
        BrokenFile{"src/shader/shader_gray.frag", Remove,
                   "Fragment shader file ../src/shader/shader_gray.frag does not exist.", 0},
        BrokenFile{"src/shader/simple_shader.frag", Remove,
                   "Shader file ../src/shader/simple_shader.frag could not be read.", 0}),
    [](const ::testing::TestParamInfo<BrokenFile>& info) { return "case" + std::to_string(info.index); });

} // namespace
