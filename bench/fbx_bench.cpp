// Loading a large binary FBX file (over 200,000 triangles) into Models
// through ModelImporter, against Assimp importing the same file without
// post-processing. The argument is 1 for zlib arrays (the case that counts)
// and 0 for plain ones, which shows the readers' own work without the
// inflating that both leave to zlib.
#include <benchmark/benchmark.h>

#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "assets/model.h"
#include "assets/modelimporter.h"
#include "platform/fbx/fbxtestwriter.h"

namespace {

const int kGridSide = 320;  // quads per side: 2 * 320 * 320 = 204,800 triangles

// A wavy grid of triangles on a turned, scaled node, with normals per
// polygon vertex and texture coordinates through an index array, as the
// game's files have them.
std::string largeFile(bool compressed) {
    static std::string paths[2];
    std::string& path = paths[compressed ? 1 : 0];
    if (!path.empty()) return path;
    const int points = kGridSide + 1;
    std::vector<double> vertices, normals, uvs;
    std::vector<int32_t> polygons, uvIndex;
    for (int y = 0; y < points; ++y)
        for (int x = 0; x < points; ++x) {
            vertices.insert(vertices.end(), {x * 0.5, y * 0.5, std::sin(x * 0.1) * std::cos(y * 0.1)});
            uvs.insert(uvs.end(), {x / double(kGridSide), y / double(kGridSide)});
        }
    for (int y = 0; y < kGridSide; ++y)
        for (int x = 0; x < kGridSide; ++x) {
            int a = y * points + x, b = a + 1, c = a + points, d = c + 1;
            for (int corner : {a, b, d, a, d, c}) uvIndex.push_back(corner);
            polygons.insert(polygons.end(), {a, b, ~d, a, d, ~c});
        }
    for (size_t m = 0; m < polygons.size(); ++m) {
        int c = polygons[m] < 0 ? ~polygons[m] : polygons[m];
        normals.insert(normals.end(), {std::sin(c * 0.01) * 0.1, std::cos(c * 0.01) * 0.1, 1.0});
    }
    fbxtest::SceneRecords scene;
    const double translation[3] = {-80, 0, 10}, rotation[3] = {-90, 0, 30}, scaling[3] = {2, 2, 2};
    int64_t node = scene.addNode("Terrain", 0, translation, rotation, scaling);
    fbxtest::Record& mesh = scene.addMesh(node, vertices, polygons);
    fbxtest::addLayerElement(mesh, "LayerElementNormal", 0, "ByPolygonVertex", "Direct", normals);
    fbxtest::addLayerElement(mesh, "LayerElementUV", 0, "ByPolygonVertex", "IndexToDirect", uvs, uvIndex);
    fbxtest::addLayer(mesh, 0, {{"LayerElementNormal", 0}, {"LayerElementUV", 0}});
    path = (std::getenv("TMPDIR") ? std::string(std::getenv("TMPDIR")) : std::string("/tmp")) +
           (compressed ? "/torvimo_fbx_bench_zlib.fbx" : "/torvimo_fbx_bench_plain.fbx");
    fbxtest::saveFile(path, fbxtest::writeBinary(scene.records(), {7400, compressed}));
    return path;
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
