/*
 * Runs the asset generator into a temporary folder and checks its output against the repository.
 * Every generated file must equal the committed one byte for byte, and every file in the models
 * and Texturen folders must be among those generated. A last test points the generator at a path
 * under a plain file and expects it to fail, to name that path and to write nothing.
 */
#include "assetgenerator.h"
#include "binaryfile.h"
#include "support/consolecapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <unistd.h>

namespace fs = std::filesystem;
using assetgen::AssetGenerator;
using assetgen::BinaryFile;

namespace {

// A folder of its own under the system's temporary folder, removed afterwards.
class TemporaryFolder {
public:
    // The folder is named after the process id, and anything left under that name is removed first
    // so that each run starts empty.
    TemporaryFolder() : path_(fs::temp_directory_path() / ("torvimo_assets_" + std::to_string(getpid()))) {
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TemporaryFolder() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// The repository root comes from the TORVIMO_SOURCE_DIR macro, which the build must define.
const fs::path kRepository(TORVIMO_SOURCE_DIR);

// Everything generated once into a fresh folder, for comparison with the
// files committed in the repository.
class CommittedAssets : public testing::Test {
protected:
    // Generates once for the whole suite; generated_ keeps the result of run() so each test can
    // stop on a failed run.
    static void SetUpTestSuite() {
        folder_ = std::make_unique<TemporaryFolder>();
        generator_ = std::make_unique<AssetGenerator>(folder_->path().string());
        generated_ = generator_->run();
    }
    static void TearDownTestSuite() {
        // The generator is released before the folder it wrote into is removed.
        generator_.reset();
        folder_.reset();
    }

    static std::unique_ptr<TemporaryFolder> folder_;
    static std::unique_ptr<AssetGenerator> generator_;
    static bool generated_;
};

std::unique_ptr<TemporaryFolder> CommittedAssets::folder_;
std::unique_ptr<AssetGenerator> CommittedAssets::generator_;
bool CommittedAssets::generated_ = false;

} // namespace

TEST_F(CommittedAssets, RegeneratedFilesEqualTheCommittedOnesByteForByte) {
    ASSERT_TRUE(generated_);
    ASSERT_FALSE(generator_->writtenFiles().empty());
    for (const std::string& file : generator_->writtenFiles()) {
        std::vector<uint8_t> fresh, committed;
        ASSERT_TRUE(BinaryFile::read((folder_->path() / file).string(), fresh)) << file;
        ASSERT_TRUE(BinaryFile::read((kRepository / file).string(), committed))
            << file << " is missing from the repository: run asset_generator on the repository root and commit";
        // The names in writtenFiles are relative to the output root, so the same name finds both
        // copies.
        EXPECT_TRUE(fresh == committed) << file << " differs from the committed file";
    }
}

TEST_F(CommittedAssets, EveryCommittedAssetComesFromTheGenerator) {
    ASSERT_TRUE(generated_);
    const std::set<std::string> made(generator_->writtenFiles().begin(), generator_->writtenFiles().end());
    for (const char* folder : {"models", "Texturen"})
        for (const fs::directory_entry& entry : fs::directory_iterator(kRepository / folder)) {
            const std::string file = std::string(folder) + "/" + entry.path().filename().string();
            EXPECT_EQ(made.count(file), 1u) << file << " is in the repository but not generated (stale?)";
        }
}

TEST(AssetGenerator, FailsAndNamesTheFolderItCannotCreate) {
    TemporaryFolder folder;
    // A plain file where the output root's parent should be a folder.
    const fs::path blocker = folder.path() / "not_a_folder";
    ASSERT_TRUE(BinaryFile::write(blocker.string(), {1, 2, 3}));
    testsupport::ConsoleCapture capture;
    // Creating blocker/root must fail, since blocker is a file and not a folder.
    AssetGenerator generator((blocker / "root").string());
    const bool ok = generator.run();
    const std::string console = capture.finish();
    EXPECT_FALSE(ok);
    EXPECT_NE(console.find((blocker / "root").string()), std::string::npos) << console;
    EXPECT_TRUE(generator.writtenFiles().empty());
}
