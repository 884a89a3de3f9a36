// Which failed opens mean the game was started from the wrong folder: only
// those whose folder is missing too; and where the line sends the player.
// The line itself, once in a fresh game started from the wrong folder, is
// checked end to end (tests/e2e).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>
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

struct Started {
    const char* executable;     // "@/" stands for a scratch tree of game folders
    const char* missingFolder;  // as the game names it
    const char* advice;         // "@" as above
};

std::string inTree(const std::string& text, const std::string& tree) {
    std::string out;
    for (char c : text) out += c == '@' ? tree : std::string(1, c);
    return out;
}

class Advice : public ::testing::TestWithParam<Started> {};

TEST_P(Advice, NamesTheExecutablesFolderOnlyWhenTheMissingFolderIsFoundFromThere) {
    // Three checkouts, each a build folder with models beside it; the
    // executables themselves need not exist.
    const std::string tree = testfiles::scratchPath("tree");
    const std::vector<std::string> checkouts = {"/plain", "/with space", "/it's"};
    ASSERT_EQ(0, mkdir(tree.c_str(), 0700));
    for (const std::string& checkout : checkouts)
        for (const char* folder : {"", "/build", "/models"})
            ASSERT_EQ(0, mkdir((tree + checkout + folder).c_str(), 0700)) << checkout << folder;

    EXPECT_EQ(inTree(GetParam().advice, tree),
              WorkingFolderNotice::advice(inTree(GetParam().missingFolder, tree), inTree(GetParam().executable, tree)));

    for (const std::string& checkout : checkouts) {
        rmdir((tree + checkout + "/build").c_str());
        rmdir((tree + checkout + "/models").c_str());
        rmdir((tree + checkout).c_str());
    }
    rmdir(tree.c_str());
}

const char kBuildFolderAdvice[] = "run it from build/ (cd build && ./torvimo)";

INSTANTIATE_TEST_SUITE_P(
    Table, Advice,
    ::testing::Values(
        Started{"@/plain/build/torvimo", "../models/", "run it from @/plain/build (cd @/plain/build && ./torvimo)"},
        // Copy-runnable from a terminal whatever the folder is called.
        Started{"@/with space/build/torvimo", "../models/",
                "run it from @/with space/build (cd '@/with space/build' && ./torvimo)"},
        Started{"@/it's/build/torvimo", "../models/", "run it from @/it's/build (cd '@/it'\\''s/build' && ./torvimo)"},
        Started{"@/plain/build/game copy", "../models/", "run it from @/plain/build (cd @/plain/build && ./'game copy')"},
        // The executable was copied away from the game's files.
        Started{"@/plain/torvimo", "../models/", kBuildFolderAdvice},
        Started{"@/plain/build/torvimo", "../Texturen/", kBuildFolderAdvice},
        // An absolute folder is the same from anywhere.
        Started{"@/plain/build/torvimo", "@/plain/models/", kBuildFolderAdvice},
        Started{"", "../models/", kBuildFolderAdvice},  // the system did not name the executable
        Started{"torvimo", "../models/", kBuildFolderAdvice}),
    [](const ::testing::TestParamInfo<Started>& info) { return "case" + std::to_string(info.index); });

} // namespace
