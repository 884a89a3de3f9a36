// What a model file may make the import take: files that would build more
// than their budget are refused with a reason before the memory is asked
// for, memory that runs out ends the load in a refusal too (in a process of
// its own under a limited address space), and Models filled in mapped
// blocks, fresh or kept from an earlier load, are the same as from the heap.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "assets/model.h"
#include "assets/modelimporter.h"
#include "fbxlargeblock.h"
#include "platform/fbx/fbxhostilefiles.h"
#include "platform/fbx/fbxtestwriter.h"
#include "support/consolecapture.h"
#include "testfiles.h"

namespace {

const std::string kFixtures = "../tests/data/fbx/";

// The large-block threshold is process-wide: a test that changes it puts it
// back when it ends, also when an assertion ends it early, so the tests after
// it load as the game does.
class ThresholdRestorer {
public:
    ThresholdRestorer() : saved_(FbxLargeBlock::threshold()) {}
    ~ThresholdRestorer() { FbxLargeBlock::setThreshold(saved_); }
    ThresholdRestorer(const ThresholdRestorer&) = delete;
    ThresholdRestorer& operator=(const ThresholdRestorer&) = delete;
    void restore() { FbxLargeBlock::setThreshold(saved_); }

private:
    size_t saved_;
};

std::vector<Model*> modelsOf(const ModelImporter& importer) {
    std::vector<Model*> models;
    for (Model* m = importer.firstModel; m != nullptr; m = m->getNext()) models.push_back(m);
    return models;
}

std::string lastLine(const std::string& console) {
    const size_t end = console.size() > 0 && console.back() == '\n' ? console.size() - 1 : console.size();
    const size_t start = console.rfind('\n', end - 1);
    return console.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1));
}

// A file whose one mesh is a triangle over three control points, repeated
// `corners / 3` times (zlib takes such a list down to about a thousandth),
// shown by `nodes` nodes.
std::string repeatedTriangleFile(const std::string& name, int corners, int nodes) {
    std::vector<int32_t> polygons;
    polygons.reserve(static_cast<size_t>(corners));
    for (int m = 0; m + 2 < corners; m += 3) polygons.insert(polygons.end(), {0, 1, ~2});
    fbxtest::SceneRecords scene;
    const int64_t first = scene.addNode("Shown0", 0);
    const int64_t mesh = scene.addMesh(first, {0, 0, 0, 1, 0, 0, 0, 1, 0}, polygons).values[0].integer;
    for (int i = 1; i < nodes; ++i) scene.connect(mesh, scene.addNode("Shown" + std::to_string(i), 0));
    const std::string path = testfiles::scratchPath(name + ".fbx");
    fbxtest::saveFile(path, fbxtest::writeBinary(scene.records(), {7400, true}));
    return path;
}

struct GreedyFile {
    const char* name;
    int corners;
    int nodes;
    bool refused;
};

void PrintTo(const GreedyFile& c, std::ostream* os) { *os << c.name; }

class FileBudget : public ::testing::TestWithParam<GreedyFile> {};

// A small file may build at most 64 MiB: 1.5 million polygon vertices (a
// 6 MiB list, 96 MiB of Models) are refused when the Model is about to be
// filled, and a 3 MiB Model shown by 24 nodes at the node that passes the
// budget. A refused file adds nothing and leaves the Models loaded before it
// alone.
TEST_P(FileBudget, RefusesFilesThatWouldBuildMoreThanTheirBudget) {
    const GreedyFile& c = GetParam();
    const std::string path = repeatedTriangleFile(c.name, c.corners, c.nodes);
    ModelImporter importer;
    testsupport::ConsoleCapture capture;
    importer.loadFile((kFixtures + "nested.fbx").c_str(), false);
    const size_t before = modelsOf(importer).size();
    importer.loadFile(path.c_str(), false);
    const std::string console = capture.finish();
    const std::vector<Model*> models = modelsOf(importer);
    if (!c.refused) {
        ASSERT_EQ(models.size(), before + static_cast<size_t>(c.nodes)) << lastLine(console);
        EXPECT_EQ(models.back()->getTriangleCount(), c.corners / 3);
        return;
    }
    EXPECT_EQ(lastLine(console).rfind("Model file " + path + " could not be loaded: it would build ", 0), 0u)
        << lastLine(console);
    EXPECT_NE(lastLine(console).find(" or more (records "), std::string::npos) << lastLine(console);
    EXPECT_NE(lastLine(console).find(", arrays "), std::string::npos) << lastLine(console);
    EXPECT_NE(lastLine(console).find(", Models "), std::string::npos) << "the Models counted";
    EXPECT_NE(lastLine(console).find("), and a binary file of "), std::string::npos) << lastLine(console);
    EXPECT_NE(console.find("may build at most 64.0 MiB"), std::string::npos) << lastLine(console);
    ASSERT_EQ(models.size(), before);
    EXPECT_EQ(importer.lastModel, models.back());
    EXPECT_EQ(models.back()->getNext(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Files, FileBudget,
    ::testing::Values(GreedyFile{"Model", 3 << 19, 1, true},
                      GreedyFile{"SharedModel", 3 << 14, 24, true}, GreedyFile{"WithinBudget", 3 << 14, 16, false}),
    [](const ::testing::TestParamInfo<GreedyFile>& info) { return std::string(info.param.name); });

// The test writer's grid (fbxtest::grid) in a scratch file.
std::string gridFile(const std::string& name, int side, double shift) {
    const std::string path = testfiles::scratchPath(name + ".fbx");
    fbxtest::saveFile(path, fbxtest::writeBinary(fbxtest::grid(side, shift).records(), {7400, true}));
    return path;
}

struct ChildRun {
    int status = -1;
    std::string output;
};

// Runs load_under_limit with the given headroom ("none": no limit).
ChildRun loadUnderLimit(const std::string& headroom, const std::string& path) {
    ChildRun run;
    FILE* child = popen((std::string(LOAD_UNDER_LIMIT) + " " + headroom + " '" + path + "' 2>&1").c_str(), "r");
    if (child == nullptr) return run;
    char chunk[4096];
    for (size_t got; (got = std::fread(chunk, 1, sizeof(chunk), child)) > 0;) run.output.append(chunk, got);
    run.status = pclose(child);
    return run;
}

// Whatever allocation fails first (the file's bytes, an inflated array, a
// worker thread, a container, a Model's array), the load ends with a line
// naming the file and the process goes on and ends normally; with room
// enough, the same file loads whole.
TEST(ModelImportMemory, EndsALoadThatRunsOutOfMemoryInARefusal) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address checker's operator new ends the process when memory runs out";
#endif
    const int side = 256;
    const std::string path = gridFile("limited", side, 0.0);
    const std::string loaded = "models 1 " + std::to_string(2 * side * side);
    const ChildRun free = loadUnderLimit("none", path);
    ASSERT_TRUE(WIFEXITED(free.status) && WEXITSTATUS(free.status) == 0) << free.output;
    EXPECT_EQ(lastLine(free.output), loaded);
    const char* headrooms[] = {"2", "8", "16", "24", "32", "48", "64", "96"};
    int refused = 0;
    for (const char* headroom : headrooms) {
        SCOPED_TRACE(std::string(headroom) + " MiB");
        const ChildRun run = loadUnderLimit(headroom, path);
        ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output;
        if (lastLine(run.output) == loaded) continue;
        ++refused;
        EXPECT_EQ(lastLine(run.output), "models 0 0");
        EXPECT_NE(run.output.find("Model file " + path + " could not be loaded: not enough memory"), std::string::npos)
            << run.output;
    }
    EXPECT_GE(refused, 1) << "no limit was tight enough";
}

// A file shaped to make the import pay as much as its size lets it, and how
// its load ends: the refusal's reason (its beginning), or "" for a load of
// `models` Models of `triangles` triangles, within `headroom` MiB of address
// space more than the process holds before it ("none" for files read on the
// worker threads, whose stacks and heaps take more address space than the
// load itself), and with a peak of at most `peakPerByte` times the file's
// size beyond what the process held (0: not looked at).
struct HostileFile {
    std::string label;
    std::vector<uint8_t> (*make)(fbxhostile::Form form);
    fbxhostile::Form form;
    const char* refusal;
    int models, triangles;
    const char* headroom = "24";
    const char* counted = "";  // a part of the refusal's reason that names what was counted
    long peakPerByte = 0;
};

void PrintTo(const HostileFile& c, std::ostream* os) { *os << c.label; }

const int kDeepest = 256;  // the scene's root at depth 0, the chain's last link at the limit
const size_t kRun = 300000;
const int kStoredSide = 96;
const int kMany = 4000;  // links, property names, textures: files under 1 MB, read on one thread
// Files past the floor of what a file may build, whose parts cost more than
// their bytes a byte: 5.4 MB of materials in text (past its budget), 3.2 MB
// in binary (within), 5.0 MB of `a:` records. They took 34 to 76 times their
// size when objects and list growth were not counted, and take 7 to 13.
const int kTextMaterials = 150000, kBinaryMaterials = 64000;
const size_t kTinyRecords = 2500000;
const long kPeakPerByte = 30;

std::vector<HostileFile> hostileFiles() {
    using fbxhostile::Form;
    typedef std::vector<uint8_t> (*Make)(Form);
    const Make deepTopDown = [](Form f) { return fbxhostile::encode(fbxhostile::chain(2 * kDeepest, true), f); };
    const Make deepBottomUp = [](Form f) { return fbxhostile::encode(fbxhostile::chain(2 * kDeepest, false), f); };
    // The triangle's node and the chain below it fill the depth exactly.
    const Make fullTopDown = [](Form f) { return fbxhostile::encode(fbxhostile::chain(kDeepest - 1, true), f); };
    const Make fullBottomUp = [](Form f) { return fbxhostile::encode(fbxhostile::chain(kDeepest - 1, false), f); };
    const Make run = [](Form f) { return fbxhostile::encode(fbxhostile::scalarRun(kRun, false), f); };
    const Make runThenString = [](Form f) { return fbxhostile::encode(fbxhostile::scalarRun(kRun, true), f); };
    const Make stored = [](Form) { return fbxhostile::storedGrid(kStoredSide); };
    const Make links = [](Form f) { return fbxhostile::encode(fbxhostile::repeatedMaterialLink(kMany), f); };
    const Make names = [](Form f) { return fbxhostile::encode(fbxhostile::manyPropertyNames(kMany), f); };
    const Make nodeTextures = [](Form f) { return fbxhostile::encode(fbxhostile::nodeTextures(kMany), f); };
    const Make textMaterials = [](Form) { return fbxhostile::textMaterials(kTextMaterials); };
    const Make materials = [](Form f) { return fbxhostile::encode(fbxhostile::materials(kBinaryMaterials), f); };
    const Make tiny = [](Form) { return fbxhostile::tinyRecords(kTinyRecords); };
    std::vector<HostileFile> files;
    for (Form form : {Form::Binary74, Form::Binary61, Form::Text74, Form::Text61}) {
        const std::string name = std::string(fbxhostile::formName(form)) + ", ";
        files.push_back({name + "chain past the limit, top down", deepTopDown, form, "node tree too deep", 0, 0});
        files.push_back({name + "chain past the limit, bottom up", deepBottomUp, form, "node tree too deep", 0, 0});
        files.push_back({name + "chain at the limit, top down", fullTopDown, form, "", 1, 1});
        files.push_back({name + "chain at the limit, bottom up", fullBottomUp, form, "", 1, 1});
        files.push_back({name + "scalar run then a string", runThenString, form, "", 1, 1});
        files.push_back({name + "one material linked many times", links, form, "", 1, 1});
        files.push_back({name + "a material with many property names", names, form, "", 1, 1});
        files.push_back({name + "many textures linked to a node", nodeTextures, form, "", 1, 1});
    }
    const Make meshBroom = [](Form f) { return fbxhostile::encode(fbxhostile::meshBroom(kDeepest - 2, kMany), f); };
    for (Form form : {Form::Binary74, Form::Text74})
        files.push_back({std::string(fbxhostile::formName(form)) + ", a mesh shown by many nodes at the depth limit",
                         meshBroom, form, "", kMany + 1, kMany + 1});
    files.push_back({"text 7.4, materials past the budget", textMaterials, Form::Text74, "it would build ", 0, 0, "none",
                     ", scene objects ", kPeakPerByte});
    files.push_back({"binary 7.4, materials within the budget", materials, Form::Binary74, "", 1, 1, "none", "",
                     kPeakPerByte});
    files.push_back({"text 7.4, tiny records past the budget", tiny, Form::Text74, "it would build ", 0, 0, "none",
                     "(records ", kPeakPerByte});
    files.push_back({"binary 7.4, scalar run", run, Form::Binary74, "", 1, 1});
    files.push_back({"binary 6.1, scalar run", run, Form::Binary61, "", 1, 1});
    // The file is read, and its arrays inflated, on worker threads with stacks of their own.
    files.push_back(
        {"binary 7.4, arrays in stored blocks", stored, Form::Binary74, "", 1, 2 * kStoredSide * kStoredSide, "64"});
    return files;
}

long fileSize(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return 0;
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fclose(file);
    return size;
}

// The label with every character but letters and digits made '_'.
std::string identifierOf(std::string label) {
    for (char& ch : label)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return label;
}

class HostileFiles : public ::testing::TestWithParam<HostileFile> {};

// A scalar run of 300,000 values took more than 24 MiB in every form when
// a value took 128 bytes (binary 6.1 followed by a string about 64 MiB), and
// takes about a tenth of that now; every chain ends the same in either link
// order; a link repeated, names and textures by the thousand load in every
// form; files of small objects and records end within 30 times their size.
TEST_P(HostileFiles, EndInTheirRefusalOrTheirLoadWithinBoundedMemory) {
    const HostileFile& c = GetParam();
    const std::string path = testfiles::scratchPath("hostile.fbx");
    fbxtest::saveFile(path, c.make(c.form));
#if defined(__SANITIZE_ADDRESS__)
    const char* headroom = "none";  // the address checker reserves its shadow memory at the start
#else
    const char* headroom = c.headroom;
#endif
    const ChildRun run = loadUnderLimit(headroom, path);
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output;
    EXPECT_EQ(lastLine(run.output), "models " + std::to_string(c.models) + " " + std::to_string(c.triangles))
        << run.output;
#if !defined(__SANITIZE_ADDRESS__)  // the address checker's own memory grows with every block
    const size_t added = run.output.rfind("added ");
    ASSERT_NE(added, std::string::npos) << run.output;
    const long addedBytes = std::atol(run.output.c_str() + added + 6) * 1024;
    if (c.peakPerByte > 0) {
        EXPECT_LE(addedBytes, c.peakPerByte * static_cast<long>(fileSize(path))) << addedBytes;
    }
#endif
    const std::string refused = "Model file " + path + " could not be loaded: ";
    const size_t line = run.output.find(refused);
    if (*c.refusal == 0) {
        EXPECT_EQ(line, std::string::npos) << run.output;
        return;
    }
    ASSERT_NE(line, std::string::npos) << run.output;
    const std::string reason = run.output.substr(line + refused.size(), run.output.find('\n', line) - line - refused.size());
    EXPECT_EQ(reason.rfind(c.refusal, 0), 0u) << reason;
    EXPECT_NE(reason.find(c.counted), std::string::npos) << reason;
}

INSTANTIATE_TEST_SUITE_P(Shapes, HostileFiles, ::testing::ValuesIn(hostileFiles()),
                         [](const ::testing::TestParamInfo<HostileFile>& info) { return identifierOf(info.param.label); });

// Files loaded in turn while their importers live (a level build keeps its
// importers) find the blocks an earlier load released; once the last
// importer is gone, nothing is kept.
TEST(ModelImportMemory, GivesBackTheKeptBlocksWithTheLastImporter) {
    const std::string path = gridFile("inturn", 90, 0.0);
    testsupport::ConsoleCapture capture;
    ThresholdRestorer threshold;
    FbxLargeBlock::setThreshold(4096);
    size_t keptBetween = 0, keptAfterSecond = 0;
    {
        ModelImporter level;
        for (int load = 0; load < 2; ++load) {
            ModelImporter file;
            file.loadFile(path.c_str(), false);
            ASSERT_NE(file.firstModel, nullptr);
        }
        keptBetween = FbxLargeBlock::keptBytes();
        ModelImporter again;
        again.loadFile(path.c_str(), false);
        keptAfterSecond = FbxLargeBlock::keptBytes();
    }
    const size_t keptAtTheEnd = FbxLargeBlock::keptBytes();
    threshold.restore();
    capture.finish();
    EXPECT_GT(keptBetween, size_t(1) << 20) << "the loads' blocks, kept while an importer lives";
    EXPECT_LT(keptAfterSecond, keptBetween) << "the next load of the file took its blocks again";
    EXPECT_EQ(keptAtTheEnd, 0u);
}

// Blocks mapped for the reader and the Models (in every build, the address
// checker's too), and kept blocks that still hold an earlier, larger file's
// values, give the Models the heap gives.
TEST(ModelImportMemory, FillsTheSameModelsInMappedAndReusedBlocks) {
    const std::string earlier = gridFile("earlier", 90, 5.0), later = gridFile("later", 70, 0.0);
    testsupport::ConsoleCapture capture;
    ModelImporter fromHeap;
    ThresholdRestorer threshold;
    FbxLargeBlock::setThreshold(SIZE_MAX);
    fromHeap.loadFile(later.c_str(), false);
    FbxLargeBlock::setThreshold(4096);
    size_t earlierModelBytes = 0;
    {
        ModelImporter first;
        first.loadFile(earlier.c_str(), false);
        ASSERT_NE(first.firstModel, nullptr);
        earlierModelBytes = Model::arrayBytes(first.firstModel->getPolygonVertexCount(),
                                              first.firstModel->getControlPointCount());
    }
    const size_t keptBetweenLoads = FbxLargeBlock::keptBytes();
    ModelImporter mapped;
    mapped.loadFile(later.c_str(), false);
    threshold.restore();
    capture.finish();
    EXPECT_GE(keptBetweenLoads, earlierModelBytes) << "the released Models' blocks are kept for the next load";
    ASSERT_NE(fromHeap.firstModel, nullptr);
    ASSERT_NE(mapped.firstModel, nullptr);
    const Model& a = *fromHeap.firstModel;
    const Model& b = *mapped.firstModel;
    const size_t n = static_cast<size_t>(a.getPolygonVertexCount());
    ASSERT_EQ(b.getPolygonVertexCount(), a.getPolygonVertexCount());
    ASSERT_EQ(b.getControlPointCount(), a.getControlPointCount());
    EXPECT_EQ(std::memcmp(a.getPositions(), b.getPositions(), n * sizeof(glm::vec4)), 0);
    EXPECT_EQ(std::memcmp(a.getNormals(), b.getNormals(), n * sizeof(glm::vec3)), 0);
    EXPECT_EQ(std::memcmp(a.getUVs(), b.getUVs(), n * sizeof(glm::vec2)), 0);
    EXPECT_EQ(std::memcmp(a.getIndices(), b.getIndices(), n * sizeof(int)), 0);
    EXPECT_EQ(std::memcmp(a.getControlPointIndices(), b.getControlPointIndices(), n * sizeof(int)), 0);
    EXPECT_EQ(std::memcmp(a.controlPointNormals, b.controlPointNormals, n * sizeof(glm::vec3)), 0);
    EXPECT_EQ(std::memcmp(a.controlPointUVs, b.controlPointUVs, n * sizeof(glm::vec2)), 0);
    EXPECT_EQ(std::memcmp(a.getControlPoints(), b.getControlPoints(),
                          static_cast<size_t>(a.getControlPointCount()) * sizeof(glm::vec4)),
              0);
}

} // namespace
