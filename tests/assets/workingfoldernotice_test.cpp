// Which failed opens mean the game was started from the wrong folder: only
// those whose folder is missing too. The line itself, once in a fresh game
// started from the wrong folder, is checked end to end (tests/e2e).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "assets/workingfoldernotice.h"
#include "testfiles.h"

namespace {

struct Opened {
    const char* path;  // "@/" stands for a scratch folder that exists
    bool folderMissing;
};

class FolderMissing : public ::testing::TestWithParam<Opened> {};

TEST_P(FolderMissing, OnlyWhenTheFileAndItsFolderAreBothAbsent) {
    // A folder that exists, with one file in it.
    const std::string folder = testfiles::scratchPath("folder");
    ASSERT_EQ(0, mkdir(folder.c_str(), 0700));
    testfiles::writeFile(folder + "/there.png", {1, 2, 3});
    std::string path = GetParam().path;
    if (path.rfind("@/", 0) == 0) path = folder + path.substr(1);

    EXPECT_EQ(GetParam().folderMissing, WorkingFolderNotice::folderMissing(path)) << path;

    std::remove((folder + "/there.png").c_str());
    rmdir(folder.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Table, FolderMissing,
    ::testing::Values(Opened{"@/there.png", false},              // opened after all
                      Opened{"@/missing.png", false},            // one file gone, the folder is right
                      Opened{"@/nofolder/missing.png", true},    // the folder is wrong
                      Opened{"@/nofolder/deeper/missing.png", true},
                      Opened{"no_such_file_here.png", false},    // read from the working folder itself
                      Opened{"../models/no_such_model.FBX", false},  // tests run from build/, as the game
                      Opened{"../no_such_folder/sphere.FBX", true}),
    [](const ::testing::TestParamInfo<Opened>& info) { return "case" + std::to_string(info.index); });

} // namespace
