// Loading a large binary FBX file (over 200,000 triangles) into Models
// through ModelImporter, against Assimp importing the same file without
// post-processing. The argument is 1 for zlib arrays (the case that counts)
// and 0 for plain ones, which shows the readers' own work without the
// inflating that both leave to zlib.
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

namespace {

const int kGridSide = 320;  // quads per side: 2 * 320 * 320 = 204,800 triangles

std::string largeFile(bool compressed) { return fbxbench::gridFile(kGridSide, compressed); }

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

void ModelImporterLoad(benchmark::State& state) {
    const std::string path = largeFile(state.range(0) != 0);
    QuietStdout quiet;
    int triangles = 0;
    for (auto _ : state) {
        ModelImporter importer;
        importer.loadFile(path.c_str(), false);
        triangles = importer.firstModel ? importer.firstModel->getTriangleCount() : 0;
        benchmark::DoNotOptimize(importer.firstModel->getPositions());
    }
    if (triangles != 2 * kGridSide * kGridSide) state.SkipWithError("the import lost triangles");
    state.counters["triangles"] = triangles;
}
BENCHMARK(ModelImporterLoad)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void AssimpReadFile(benchmark::State& state) {
    const std::string path = largeFile(state.range(0) != 0);
    unsigned faces = 0;
    for (auto _ : state) {
        Assimp::Importer importer;
        const aiScene* scene = importer.ReadFile(path, 0);
        faces = scene && scene->mNumMeshes ? scene->mMeshes[0]->mNumFaces : 0;
        benchmark::DoNotOptimize(scene);
    }
    if (faces != 2u * kGridSide * kGridSide) state.SkipWithError("Assimp lost triangles");
    state.counters["triangles"] = faces;
}
BENCHMARK(AssimpReadFile)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
