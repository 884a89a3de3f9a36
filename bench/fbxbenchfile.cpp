/*
 * Writes a terrain grid to a binary FBX file for the benches, once per side and array form, and
 * returns its path, reusing any file already there. gridFile builds the control points, triangles,
 * normals and indexed UVs, and formOf sets whether arrays are zlib-compressed and at which level.
 */
#include "fbxbenchfile.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <vector>

#include "platform/fbx/fbxtestwriter.h"

namespace fbxbench {

namespace {

std::string pathFor(int side, Arrays arrays) {
    const char* folder = std::getenv("TMPDIR");
    const char* ending = arrays == Arrays::Zlib ? "_zlib.fbx" : arrays == Arrays::Stored ? "_stored.fbx" : "_plain.fbx";
    return std::string(folder ? folder : "/tmp") + "/torvimo_fbx_bench_" + std::to_string(side) + ending;
}

fbxtest::BinaryForm formOf(Arrays arrays) {
    fbxtest::BinaryForm form{7400, arrays != Arrays::Plain};
    // Level 0 keeps compression on but has zlib write stored blocks.
    if (arrays == Arrays::Stored) form.zlibLevel = 0;
    return form;
}

bool exists(const std::string& path) {
    struct stat info;
    // An empty file counts as absent, so it is written again.
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
}

} // namespace

std::string gridFile(int side, Arrays arrays) {
    const std::string path = pathFor(side, arrays);
    if (exists(path)) return path;
    // A side of n quads needs n + 1 points a row: side 320 gives 321 x 321.
    const int points = side + 1;
    std::vector<double> vertices, normals, uvs;
    std::vector<int32_t> polygons, uvIndex;
    for (int y = 0; y < points; ++y)
        for (int x = 0; x < points; ++x) {
            vertices.insert(vertices.end(), {x * 0.5, y * 0.5, std::sin(x * 0.1) * std::cos(y * 0.1)});
            uvs.insert(uvs.end(), {x / double(side), y / double(side)});
        }
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            int a = y * points + x, b = a + 1, c = a + points, d = c + 1;
            for (int corner : {a, b, d, a, d, c}) uvIndex.push_back(corner);
            // Each polygon ends with a bitwise-negated index (~4 is -5), so a quad gives triangles
            // (a, b, d) and (a, d, c), 2 * side * side in all.
            polygons.insert(polygons.end(), {a, b, ~d, a, d, ~c});
        }
    for (size_t m = 0; m < polygons.size(); ++m) {
        // Undoes that negation so a normal follows its control point.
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
    // Written under another name first, so a run stopped halfway leaves no
    // cut file behind to be taken for a whole one.
    const std::string partial = path + ".part";
    fbxtest::saveFile(partial, fbxtest::writeBinary(scene.records(), formOf(arrays)));
    std::rename(partial.c_str(), path.c_str());
    return path;
}

} // namespace fbxbench
