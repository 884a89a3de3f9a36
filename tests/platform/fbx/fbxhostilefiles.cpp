#include "fbxhostilefiles.h"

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
    fbxtest::BinaryForm stored{7400, true};
    stored.zlibLevel = 0;
    return fbxtest::writeBinary(fbxtest::grid(side, 0.0).records(), stored);
}

} // namespace fbxhostile
