// Loading a large binary FBX file (over 200,000 triangles) into Models
// through ModelImporter, repeatedly in one process, against Assimp importing
// the same file without post-processing. The argument is the file's form:
// 1 for zlib arrays (the case that counts), 0 for plain ones, which shows the
// readers' own work without the inflating that both leave to zlib, and 2 for
// zlib streams of stored blocks (level 0), which some exporters write.
//
// Our rows also count what the whole process pays a load: processor time of
// all threads (cpu_ms) and minor page faults, and its peak resident memory
// over the row (peak_MB), of which kept_MB is the large blocks kept for the
// next loads when the row ends; kept_after_MB is what stays kept once the
// row's last importer is gone. A row's loads are the later ones of a level
// build: an importer that lives through them stands for the level's others
// (the large blocks are kept only while an importer lives), and the build's
// first loads, before the row's, fill the fresh pages (as the runs that
// Google Benchmark makes to size a row did when blocks stayed kept between
// them).
// ModelImporterLoadInTurn loads the zlib file and the game's sphere.FBX in
// turn, and counts only the large file's loads, to set beside
// ModelImporterLoad/1 (the same file back to back); the sphere makes its
// texture, so that row needs a display (xvfb-run).
#include <benchmark/benchmark.h>

#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "assets/model.h"
#include "assets/modelimporter.h"
#include "fbxbenchfile.h"
#include "fbxlargeblock.h"
#include "processcost.h"
#include "support/glcontext.h"

namespace {

const int kGridSide = 320;  // quads per side: 2 * 320 * 320 = 204,800 triangles
// The stored file: 180,000 triangles, its normals 13 MB in a 21 MB file.
const int kStoredGridSide = 300;

int sideOf(fbxbench::Arrays arrays) { return arrays == fbxbench::Arrays::Stored ? kStoredGridSide : kGridSide; }

fbxbench::Arrays arraysOf(const benchmark::State& state) {
    const fbxbench::Arrays forms[] = {fbxbench::Arrays::Plain, fbxbench::Arrays::Zlib, fbxbench::Arrays::Stored};
    return forms[state.range(0)];
}

// Keeps the import's node listing off the benchmark's report.
class QuietStdout {
public:
    QuietStdout() : saved(dup(1)) {
        std::fflush(stdout);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        close(null);
    }
    ~QuietStdout() {
        std::fflush(stdout);
        dup2(saved, 1);
        close(saved);
    }

private:
    int saved;
};

// What a row's loads left kept for the next: resident, so part of its peak,
// and what spares the next load its page faults.
void reportKept(benchmark::State& state, const char* counter = "kept_MB") {
    state.counters[counter] = FbxLargeBlock::keptBytes() / double(1 << 20);
}

// One load as a caller makes it: an importer, the file, its Models given
// back. Returns the triangles of the first Model.
int importTriangles(const std::string& path) {
    ModelImporter importer;
    importer.loadFile(path.c_str(), false);
    benchmark::DoNotOptimize(importer.firstModel);
    return importer.firstModel ? importer.firstModel->getTriangleCount() : 0;
}

void ModelImporterLoad(benchmark::State& state) {
    const fbxbench::Arrays arrays = arraysOf(state);
    const std::string path = fbxbench::gridFile(sideOf(arrays), arrays);
    QuietStdout quiet;
    ProcessCost cost;
    int triangles = 0;
    {
        const ModelImporter levelBuild;
        // The build's first two loads, which no row counts: the first keeps
        // nothing it releases, the second finds only the first's Models.
        for (int load = 0; load < 2; ++load) importTriangles(path);
        for (auto _ : state) state.SetIterationTime(cost.measure([&] { triangles = importTriangles(path); }));
        reportKept(state);
    }
    if (triangles != fbxbench::trianglesOf(sideOf(arrays))) state.SkipWithError("the import lost triangles");
    state.counters["triangles"] = triangles;
    cost.report(state);
    reportKept(state, "kept_after_MB");
}
BENCHMARK(ModelImporterLoad)->Arg(1)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

void ModelImporterLoadInTurn(benchmark::State& state) {
    const std::string path = fbxbench::gridFile(kGridSide, fbxbench::Arrays::Zlib);
    const std::string small = std::string(TORVIMO_MODELS_DIR) + "/sphere.FBX";
    if (!testsupport::ensureGlContext()) {
        state.SkipWithError("no display for the sphere's texture");
        return;
    }
    QuietStdout quiet;
    ProcessCost cost;
    int triangles = 0, smallTriangles = 0;
    {
        const ModelImporter levelBuild;
        for (int load = 0; load < 2; ++load) {
            importTriangles(path);
            importTriangles(small);
        }
        for (auto _ : state) {
            state.SetIterationTime(cost.measure([&] { triangles = importTriangles(path); }));
            smallTriangles = importTriangles(small);
        }
        reportKept(state);
    }
    if (triangles != fbxbench::trianglesOf(kGridSide) || smallTriangles == 0)
        state.SkipWithError("an import lost triangles");
    state.counters["triangles"] = triangles;
    cost.report(state);
    reportKept(state, "kept_after_MB");
}
BENCHMARK(ModelImporterLoadInTurn)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

void AssimpReadFile(benchmark::State& state) {
    const fbxbench::Arrays arrays = arraysOf(state);
    const std::string path = fbxbench::gridFile(sideOf(arrays), arrays);
    unsigned faces = 0;
    for (auto _ : state) {
        Assimp::Importer importer;
        const aiScene* scene = importer.ReadFile(path, 0);
        faces = scene && scene->mNumMeshes ? scene->mMeshes[0]->mNumFaces : 0;
        benchmark::DoNotOptimize(scene);
    }
    if (faces != fbxbench::trianglesOf(sideOf(arrays))) state.SkipWithError("Assimp lost triangles");
    state.counters["triangles"] = faces;
}
BENCHMARK(AssimpReadFile)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
