// The game started with a model file that another tool saved, in place of
// the crate (a model the level cannot start without): it plays; a file that
// is truly damaged, or older than the reader reads, is still named with its
// reason and ends the game.
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

#include "gameprocess.h"

namespace {

struct ForeignModel {
    const char* source;  // the file put in place of models/crate.FBX
    const char* form;    // what it shows of the reader
};

const ForeignModel foreignModels[] = {
    {"/usr/share/assimp/models/FBX/boxWithCompressedCTypeArray.FBX", "binary 7.x with byte arrays (3ds Max)"},
    {"/usr/share/assimp/models/FBX/embedded_ascii/box.FBX", "text 7.x with an embedded picture after an empty value"},
    {"../tests/data/fbx/legacy6.fbx", "text 6.1 in the layout of that time's exporters"},
    {"../../shared/fbx-samples/maya_cube_6100_binary.fbx", "binary 6.1, lists as runs of scalar values (Maya)"},
    {"../../shared/fbx-samples/maya_cube_big_endian_7400_binary.fbx", "binary 7.4, big-endian (Maya)"},
};

class ForeignModels : public ::testing::TestWithParam<ForeignModel> {
protected:
    e2e::VirtualDisplay display;
};

TEST_P(ForeignModels, TakeTheCratesPlaceAndTheGamePlays) {
    const ForeignModel& c = GetParam();
    SCOPED_TRACE(c.form);
    ASSERT_TRUE(std::filesystem::exists(c.source)) << c.source << " (assimp-testmodels, scripts/packages-test.txt)";
    e2e::DataSandbox data;
    std::filesystem::copy_file(c.source, data.path("models/crate.FBX"),
                               std::filesystem::copy_options::overwrite_existing);
    e2e::GameProcess game(display.name(), {}, data.workingDirectory());
    ASSERT_TRUE(game.waitForOutput("Kugel 0x", 120)) << game.output();
    game.tapKey("Escape");
    EXPECT_EQ(0, game.waitForExit(60)) << game.output();
    EXPECT_EQ(std::string::npos, game.output().find("Model file ../models/crate.FBX could not be loaded")) << game.output();
    EXPECT_EQ(std::string::npos, game.output().find("yielded no model")) << game.output();
}

INSTANTIATE_TEST_SUITE_P(Table, ForeignModels, ::testing::ValuesIn(foreignModels),
                         [](const ::testing::TestParamInfo<ForeignModel>& info) {
                             return "case" + std::to_string(info.index);
                         });

struct RefusedModel {
    const char* source;
    const char* reason;
};

const RefusedModel refusedModels[] = {
    // Copied as text on its way: its zero bytes became spaces.
    {"/usr/share/assimp/models/FBX/transparentTest.fbx", "binary FBX header is damaged"},
    // Written before 6.0 (3ds Max 2009): another layout, never an empty scene.
    {"../../shared/fbx-samples/max2009_cube_texture_5800_ascii.fbx",
     "FBX files before version 6.0 are not read (version 5800)"},
};

class ForeignModelsRefused : public ::testing::TestWithParam<RefusedModel> {};

TEST_P(ForeignModelsRefused, AreNamedWithTheirReasonAndTheGameEnds) {
    const std::string source = GetParam().source;
    if (!std::filesystem::exists(source)) GTEST_SKIP() << source << " is not there";
    e2e::VirtualDisplay display;
    e2e::DataSandbox data;
    std::filesystem::copy_file(source, data.path("models/crate.FBX"), std::filesystem::copy_options::overwrite_existing);
    e2e::GameProcess game(display.name(), {}, data.workingDirectory());
    EXPECT_EQ(1, game.waitForExit(120)) << game.output();
    EXPECT_NE(std::string::npos, game.output().find(std::string("Model file ../models/crate.FBX could not be loaded: ") +
                                                    GetParam().reason))
        << game.output();
    EXPECT_NE(std::string::npos, game.output().find("Required model file ../models/crate.FBX yielded no model"))
        << game.output();
}

INSTANTIATE_TEST_SUITE_P(Table, ForeignModelsRefused, ::testing::ValuesIn(refusedModels),
                         [](const ::testing::TestParamInfo<RefusedModel>& info) {
                             return "case" + std::to_string(info.index);
                         });

} // namespace
