/*
 * Builds the hostile scenes declared in fbxhostile and writes any scene in one of the four forms.
 * Every builder starts from a triangle node under the scene's root and then adds its load: Null
 * nodes with explicit ids from kFirstLink up, repeated links, properties, textures or materials.
 * Because the ids are fixed, a parent's id is known before that parent is added. textMaterials and
 * tinyRecords first write a text file with a marker in it, then splice raw lines in its place, so
 * the scene's writer never handles the bulk.
 */
#include "fbxhostilefiles.h"

namespace fbxhostile {

namespace {

// Link i of a chain gets id kFirstLink + i, and broom's and meshBroom's leaves follow on from
// kFirstLink + depth.
const int64_t kFirstLink = 1000000;

// A triangle under the scene's root; returns its node's id.
int64_t addTriangle(fbxtest::SceneRecords& scene) {
    const int64_t node = scene.addNode("Triangle", 0);
    // Three corners of a unit right triangle; the -3 closes the polygon at vertex 2, since FBX
    // stores a polygon's last index as its bitwise complement.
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
    // Any value other than the first three, Text61 included, is named text 6.1.
    default: return "text 6.1";
    }
}

std::vector<uint8_t> encode(const fbxtest::SceneRecords& scene, Form form) {
    switch (form) {
    // Binary 7.4 compresses its arrays; binary 6.1 keeps them plain and is written from the
    // scene's 6.x records.
    case Form::Binary74: return fbxtest::writeBinary(scene.records(), {7400, true});
    case Form::Binary61: return fbxtest::writeBinary(scene.records6(), {6100, false});
    case Form::Text74: return bytesOf(fbxtest::writeText(scene.records()));
    // Text61, and any other value, is written from the 6.x records in the version 6 text layout.
    default: return bytesOf(fbxtest::writeText(scene.records6(), 6));
    }
}

fbxtest::SceneRecords chain(int length, bool topDown) {
    fbxtest::SceneRecords scene;
    const int64_t top = addTriangle(scene);
    for (int k = 0; k < length; ++k) {
        // Top down, links are added in id order; bottom up, from the last link back, so each child
        // is added before its parent. With length 3 bottom up: Link2 (parent 1000001), Link1
        // (parent 1000000), Link0 (parent the triangle's node).
        const int i = topDown ? k : length - 1 - k;
        // Link 0 hangs from the triangle's node, and every later link hangs from the one before
        // it.
        const int64_t parent = i == 0 ? top : kFirstLink + i - 1;
        scene.addNode("Link" + std::to_string(i), parent, nullptr, nullptr, nullptr, "Null", kFirstLink + i);
    }
    return scene;
}

fbxtest::SceneRecords broom(int depth, int leaves) {
    fbxtest::SceneRecords scene = chain(depth, true);
    // The chain's last link; depth must be at least 1 for this id to belong to the chain.
    const int64_t foot = kFirstLink + depth - 1;
    for (int i = 0; i < leaves; ++i)
        scene.addNode("Leaf" + std::to_string(i), foot, nullptr, nullptr, nullptr, "Null", kFirstLink + depth + i);
    return scene;
}

fbxtest::SceneRecords meshBroom(int depth, int leaves) {
    fbxtest::SceneRecords scene;
    const int64_t top = scene.addNode("Triangle", 0);
    // The mesh record's first value is its id, which every leaf is connected to below.
    const int64_t mesh = scene.addMesh(top, {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, -3}).values[0].integer;
    // Every link is given this same nonzero vector, unlike the nulls broom passes, so each leaf
    // sits under depth non-trivial links.
    const double turn[3] = {0, 0, 1};
    for (int i = 0; i < depth; ++i)
        scene.addNode("Link" + std::to_string(i), i == 0 ? top : kFirstLink + i - 1, nullptr, turn, nullptr, "Null",
                      kFirstLink + i);
    for (int i = 0; i < leaves; ++i)
        scene.connect(mesh, scene.addNode("Leaf" + std::to_string(i), kFirstLink + depth - 1, nullptr, nullptr, nullptr,
                                          "Mesh", kFirstLink + depth + i));
    return scene;
}

fbxtest::SceneRecords scalarRun(size_t count, bool stringAfter) {
    fbxtest::SceneRecords scene;
    addTriangle(scene);
    const int64_t flags = scene.addNode("Flags", 0, nullptr, nullptr, nullptr, "Null");
    std::vector<uint8_t> booleans(count);
    // Every third flag is true, starting at the first: count 5 gives 1, 0, 0, 1, 0.
    for (size_t i = 0; i < count; ++i) booleans[i] = static_cast<uint8_t>(i % 3 == 0);
    std::vector<fbxtest::Value> values = {fbxtest::Value::booleans(std::move(booleans))};
    // The trailing string stops a 6.x writer from storing the run as one array.
    if (stringAfter) values.push_back(fbxtest::Value::s("after"));
    scene.addProperty(flags, std::move(values));
    return scene;
}

fbxtest::SceneRecords repeatedMaterialLink(int links) {
    fbxtest::SceneRecords scene;
    const int64_t node = addTriangle(scene);
    const int64_t material = scene.addMaterial(node, "Shared");
    // addMaterial already links once, so the loop brings the total to links; a links value of 1 or
    // less leaves one link.
    for (int i = 1; i < links; ++i) scene.connect(material, node);
    return scene;
}

fbxtest::SceneRecords manyPropertyNames(int names) {
    fbxtest::SceneRecords scene;
    const int64_t material = scene.addMaterial(addTriangle(scene), "Named");
    for (int i = 0; i < names; ++i) {
        const std::string name = "Property" + std::to_string(i);
        // Each property has five values: its own name, the type "double", the label "Number", the
        // flags "A" and i as its value.
        scene.addProperty(material, {fbxtest::Value::s(name), fbxtest::Value::s("double"), fbxtest::Value::s("Number"),
                                     fbxtest::Value::s("A"), fbxtest::Value::d(i)});
    }
    return scene;
}

fbxtest::SceneRecords nodeTextures(int textures) {
    fbxtest::SceneRecords scene;
    addTriangle(scene);
    const int64_t node = scene.addNode("Textured", 0, nullptr, nullptr, nullptr, "Null");
    // The empty first string puts the texture on no property, so it is linked to the node itself.
    for (int i = 0; i < textures; ++i) scene.addTexture(node, "", "texture" + std::to_string(i) + ".png");
    return scene;
}

fbxtest::SceneRecords diffuseTextures(int textures, const std::string& file) {
    fbxtest::SceneRecords scene;
    const int64_t material = scene.addMaterial(addTriangle(scene), "Painted");
    for (int i = 0; i < textures; ++i) scene.addTexture(material, "DiffuseColor", file, "Texture" + std::to_string(i));
    return scene;
}

fbxtest::SceneRecords materials(int count) {
    fbxtest::SceneRecords scene;
    addTriangle(scene);
    // Each material is unnamed and unconnected, so it adds only an object record to the file.
    for (int i = 0; i < count; ++i) scene.addObject("Material", "");
    return scene;
}

std::vector<uint8_t> textMaterials(int count) {
    fbxtest::SceneRecords scene;
    addTriangle(scene);
    const std::string marker = "MaterialsGoHere";
    scene.addObject(marker, "");
    std::string text = fbxtest::writeText(scene.records());
    // Start of the marker's line: the last newline before the marker, plus one.
    const size_t line = text.rfind('\n', text.find(marker)) + 1;
    std::string records;
    for (int i = 0; i < count; ++i) records += "\tMaterial: " + std::to_string(kFirstLink + i) + ", \"Material::\", \"\"\n";
    // The whole marker line, its newline included, becomes count Material lines with ids
    // kFirstLink + i and empty names.
    text.replace(line, text.find('\n', line) + 1 - line, records);
    return bytesOf(text);
}

std::vector<uint8_t> tinyRecords(size_t count) {
    fbxtest::SceneRecords scene;
    addTriangle(scene);
    const std::string marker = "TinyRecordsGoHere";
    scene.addProperty(scene.addNode("Tiny", 0, nullptr, nullptr, nullptr, "Null"), {fbxtest::Value::s(marker)});
    std::string text = fbxtest::writeText(scene.records());
    const size_t line = text.rfind('\n', text.find(marker)) + 1;
    std::string records;
    records.reserve(2 * count + 1);
    for (size_t i = 0; i < count; ++i) records += "a:";
    // Only the marker line's text is replaced and its newline is kept, so all count records share
    // one line; for count 3 that line reads a:a:a:.
    text.replace(line, text.find('\n', line) - line, records);
    return bytesOf(text);
}

std::vector<uint8_t> storedGrid(int side) {
    fbxtest::BinaryForm stored{7400, true};
    // Level 0 makes zlib emit stored blocks, so each compressed array takes at least its raw size.
    stored.zlibLevel = 0;
    return fbxtest::writeBinary(fbxtest::grid(side, 0.0).records(), stored);
}

} // namespace fbxhostile
