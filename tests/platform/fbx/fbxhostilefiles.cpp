#include "fbxhostilefiles.h"

#include <cmath>

namespace fbxhostile {

namespace {

const int64_t kFirstLink = 1000000;

// A triangle under the scene's root; returns its node's id.
int64_t addTriangle(fbxtest::SceneRecords& scene) {
    const int64_t node = scene.addNode("Triangle", 0);
    scene.addMesh(node, {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, -3});
    return node;
}

std::vector<uint8_t> bytesOf(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

} // namespace

const char* formName(Form form) {
    switch (form) {
    case Form::Binary74: return "binary 7.4";
    case Form::Binary61: return "binary 6.1";
    case Form::Text74: return "text 7.4";
    default: return "text 6.1";
    }
}

std::vector<uint8_t> encode(const fbxtest::SceneRecords& scene, Form form) {
    switch (form) {
    case Form::Binary74: return fbxtest::writeBinary(scene.records(), {7400, true});
    case Form::Binary61: return fbxtest::writeBinary(scene.records6(), {6100, false});
    case Form::Text74: return bytesOf(fbxtest::writeText(scene.records()));
    default: return bytesOf(fbxtest::writeText(scene.records6(), 6));
    }
}

fbxtest::SceneRecords chain(int length, bool topDown) {
    fbxtest::SceneRecords scene;
    const int64_t top = addTriangle(scene);
    for (int k = 0; k < length; ++k) {
        const int i = topDown ? k : length - 1 - k;
        const int64_t parent = i == 0 ? top : kFirstLink + i - 1;
        scene.addNode("Link" + std::to_string(i), parent, nullptr, nullptr, nullptr, "Null", kFirstLink + i);
    }
    return scene;
}

fbxtest::SceneRecords broom(int depth, int leaves) {
    fbxtest::SceneRecords scene = chain(depth, true);
    const int64_t foot = kFirstLink + depth - 1;
    for (int i = 0; i < leaves; ++i)
        scene.addNode("Leaf" + std::to_string(i), foot, nullptr, nullptr, nullptr, "Null", kFirstLink + depth + i);
    return scene;
}

fbxtest::SceneRecords scalarRun(size_t count, bool stringAfter) {
    fbxtest::SceneRecords scene;
    addTriangle(scene);
    const int64_t flags = scene.addNode("Flags", 0, nullptr, nullptr, nullptr, "Null");
    std::vector<uint8_t> booleans(count);
    for (size_t i = 0; i < count; ++i) booleans[i] = static_cast<uint8_t>(i % 3 == 0);
    std::vector<fbxtest::Value> values = {fbxtest::Value::booleans(std::move(booleans))};
    if (stringAfter) values.push_back(fbxtest::Value::s("after"));
    scene.addProperty(flags, std::move(values));
    return scene;
}

std::vector<uint8_t> storedGrid(int side) {
    const int points = side + 1;
    std::vector<double> vertices, normals;
    std::vector<int32_t> polygons;
    for (int y = 0; y < points; ++y)
        for (int x = 0; x < points; ++x) vertices.insert(vertices.end(), {x * 0.5, y * 0.5, std::sin(x * 0.1)});
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const int a = y * points + x, b = a + 1, c = a + points, d = c + 1;
            polygons.insert(polygons.end(), {a, b, ~d, a, d, ~c});
        }
    for (size_t m = 0; m < polygons.size(); ++m) normals.insert(normals.end(), {std::sin(m * 0.01), 0.25, 1.0});
    fbxtest::SceneRecords scene;
    fbxtest::Record& mesh = scene.addMesh(scene.addNode("Grid", 0), vertices, polygons);
    fbxtest::addLayerElement(mesh, "LayerElementNormal", 0, "ByPolygonVertex", "Direct", normals);
    fbxtest::addLayer(mesh, 0, {{"LayerElementNormal", 0}});
    fbxtest::BinaryForm stored{7400, true};
    stored.zlibLevel = 0;
    return fbxtest::writeBinary(scene.records(), stored);
}

} // namespace fbxhostile
