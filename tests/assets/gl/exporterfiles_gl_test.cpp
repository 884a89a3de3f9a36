// FBX files saved by other tools (3ds Max, Maya, Blender, the FBX SDK), as
// Debian's assimp-testmodels package holds them: every one that Assimp
// reads loads into Models, with Assimp's world-space positions where the
// two imports mean the same; the one Assimp cannot read is refused with a
// line naming the file and the reason. Their textures become GL textures,
// hence the GL context.
#include <gtest/gtest.h>

#include <algorithm>
#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <cctype>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "assets/assimpcheck.h"
#include "assets/model.h"
#include "assets/modelimporter.h"
#include "fbxsdk.h"
#include "support/consolecapture.h"
#include "support/glcontext.h"

namespace {

const char kExporterFiles[] = "/usr/share/assimp/models/FBX";

std::vector<std::string> exporterFiles() {
    std::vector<std::string> paths;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kExporterFiles, error)) {
        std::string extension = entry.path().extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        if (entry.is_regular_file() && extension == ".fbx") paths.push_back(entry.path().string());
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

struct Load {
    ModelImporter importer;
    std::string console;
    std::vector<Model*> models;

    explicit Load(const std::string& path) {
        testsupport::ConsoleCapture capture;
        importer.loadFile(path.c_str(), false);
        console = capture.finish();
        for (Model* m = importer.firstModel; m != nullptr; m = m->getNext()) models.push_back(m);
    }
};

// Where the two imports mean the same: Assimp adds helper nodes for
// pivots, pre- and post-rotations and geometric transforms, which the game's
// transform leaves out, and splits a mesh by material, which the game does
// not; and a mesh that several nodes share is compared by the nodes' Models
// only once the file has no such helpers.
bool assimpMeansTheSame(const aiNode* node) {
    if (std::string(node->mName.C_Str()).find("$AssimpFbx$") != std::string::npos) return false;
    if (node->mNumMeshes > 1) return false;
    for (unsigned i = 0; i < node->mNumChildren; ++i)
        if (!assimpMeansTheSame(node->mChildren[i])) return false;
    return true;
}

// Rotation orders other than X, then Y, then Z are taken by Assimp and not
// by the game's transform.
bool usesOnlyTheDefaultRotationOrder(const std::string& path) {
    Assimp::Importer assimp;
    const aiScene* scene = assimp.ReadFile(path, 0);
    if (scene == nullptr) return false;
    std::function<bool(const aiNode*)> check = [&](const aiNode* node) {
        int order = 0;
        if (node->mMetaData && node->mMetaData->Get("RotationOrder", order) && order != 0) return false;
        for (unsigned i = 0; i < node->mNumChildren; ++i)
            if (!check(node->mChildren[i])) return false;
        return true;
    };
    return assimpMeansTheSame(scene->mRootNode) && check(scene->mRootNode);
}

bool assimpReads(const std::string& path) {
    Assimp::Importer assimp;
    return assimp.ReadFile(path, 0) != nullptr;
}

// Assimp misreads a few numbers that the files spell in unusual ways; the
// file is then compared with its twin that spells them plainly.
const struct {
    const char* file;
    const char* twin;
} kAssimpMisreads[] = {
    // Its first vertex is written with 75 digits, and Assimp's reading of
    // it throws later vertices of another mesh off.
    {"cubes_with_outofrange_float.fbx", "cubes_with_names.fbx"},
};

// Assimp leaves out a translation, rotation or scaling whose squared length
// is below 1e-6, so it may place a vertex up to about 1e-3 off; far from the
// origin the files' single-precision values allow that much of the value.
const float kAssimpRounding = 2e-3f;

const char* twinOf(const std::string& path) {
    const std::string name = std::filesystem::path(path).filename().string();
    for (const auto& misread : kAssimpMisreads)
        if (name == misread.file) return misread.twin;
    return nullptr;
}

void expectSameModels(const std::vector<Model*>& ours, const std::vector<Model*>& twin) {
    ASSERT_EQ(ours.size(), twin.size());
    for (size_t i = 0; i < ours.size(); ++i) {
        ASSERT_EQ(ours[i]->getPolygonVertexCount(), twin[i]->getPolygonVertexCount());
        for (int m = 0; m < ours[i]->getPolygonVertexCount(); ++m)
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(ours[i]->getPositions()[m][k], twin[i]->getPositions()[m][k], 1e-5f);
    }
}

TEST(ExporterFilesGl, AreThereToBeRead) {
    // An empty folder would let every other test here pass without reading a file.
    EXPECT_GE(exporterFiles().size(), 10u) << "install assimp-testmodels (scripts/packages-test.txt)";
}

TEST(ExporterFilesGl, LoadWhereAssimpLoadsThemAndAreRefusedByNameWhereItDoesNot) {
    if (!testsupport::ensureGlContext()) GTEST_SKIP() << "no GL context";
    int compared = 0, refused = 0;
    for (const std::string& path : exporterFiles()) {
        SCOPED_TRACE(path);
        Load ours(path);
        const std::string failureLine = "Model file " + path + " could not be loaded: ";
        if (!assimpReads(path)) {
            ++refused;
            EXPECT_NE(ours.console.find(failureLine), std::string::npos) << ours.console;
            EXPECT_TRUE(ours.models.empty());
            continue;
        }
        EXPECT_EQ(ours.console.find(failureLine), std::string::npos) << ours.console;
        EXPECT_FALSE(ours.models.empty());
        if (!usesOnlyTheDefaultRotationOrder(path)) continue;
        ++compared;
        if (const char* twin = twinOf(path))
            expectSameModels(ours.models, Load((std::filesystem::path(path).parent_path() / twin).string()).models);
        else
            assimpcheck::expectSameGeometry(ours.models, assimpcheck::readWithAssimp(path), false, kAssimpRounding,
                                            assimpcheck::Allowance::Relative);
    }
    // Most files are compared to the vertex; a change that made them all
    // incomparable would otherwise go unseen.
    EXPECT_GE(compared, 8);
    EXPECT_GE(refused, 1);
}

TEST(ExporterFilesGl, NamesWhyTheDamagedOneIsRefused) {
    // Copied as text somewhere along the way: every zero byte became a space.
    if (!testsupport::ensureGlContext()) GTEST_SKIP() << "no GL context";
    const std::string path = std::string(kExporterFiles) + "/transparentTest.fbx";
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "not in this version of assimp-testmodels";
    Load ours(path);
    EXPECT_NE(ours.console.find("Model file " + path + " could not be loaded: binary FBX header is damaged\n"),
              std::string::npos)
        << ours.console;
}

} // namespace
