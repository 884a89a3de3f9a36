/*
 * Checks the bytes FbxWriter produces by reading them back at fixed offsets. Each record begins
 * with 12 bytes of 32-bit little-endian fields, the first being its end offset and the second its
 * value count. A one-byte name length and the name follow, then the values. The helpers decode
 * those fields, and the last test walks the writer's record tree instead of bytes to see which
 * transform properties it emits.
 */
#include "fbxwriter.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>

using namespace assetgen;

namespace {

// Little-endian: the bytes 2C 00 00 00 give 44, with the highest byte shifted in first.
uint32_t u32At(const std::vector<uint8_t>& bytes, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | bytes[at + i];
    return v;
}

// Offset of the first value of the record starting at `at`.
size_t valuesOf(const std::vector<uint8_t>& bytes, size_t at) {
    // The header takes 13 bytes before the name: a record at 27 named "First" (length 5) has its
    // values at 45.
    return at + 13 + bytes[at + 12];
}

const FbxNodeRecord* findChild(const FbxNodeRecord& record, const std::string& name) {
    // Returns the first child with that name, or null when there is none.
    for (const FbxNodeRecord& child : record.children())
        if (child.name() == name)
            return &child;
    return nullptr;
}

bool hasProperty(const FbxNodeRecord& model, const std::string& name) {
    const FbxNodeRecord* properties = findChild(model, "Properties70");
    if (!properties)
        return false;
    for (const FbxNodeRecord& p : properties->children()) {
        // Each Properties70 entry is matched by the bytes of its first value, which holds its
        // name.
        const std::vector<uint8_t>& first = p.values().front().data;
        if (std::string(first.begin(), first.end()) == name)
            return true;
    }
    return false;
}

} // namespace

TEST(FbxWriter, LaysOutHeaderRecordsAndFooter) {
    std::list<FbxNodeRecord> top;
    top.emplace_back("First").add(7).child("Inner").add("text");
    top.emplace_back("Second").add(2.5);
    const std::vector<uint8_t> bytes = FbxWriter::encodeRecords(top);

    // The 23-byte signature and the four-byte field after it end at 27, where the first record
    // begins.
    ASSERT_GT(bytes.size(), 27u);
    EXPECT_EQ(std::memcmp(bytes.data(), "Kaydara FBX Binary  \0\x1a\0", 23), 0);
    EXPECT_EQ(u32At(bytes, 23), 7400u);
    // Each record's end offset is where the next one starts.
    const size_t first = 27, second = u32At(bytes, first);
    EXPECT_EQ(u32At(bytes, first + 4), 1u);  // one value
    EXPECT_EQ(std::string(bytes.begin() + first + 13, bytes.begin() + first + 18), "First");
    // "First" has a child, so its list ends in a 13-byte null record.
    for (size_t i = second - 13; i < second; ++i)
        ASSERT_EQ(bytes[i], 0) << i;
    EXPECT_EQ(std::string(bytes.begin() + second + 13, bytes.begin() + second + 19), "Second");
    // 'D' tags the double value 2.5 that was added to "Second".
    EXPECT_EQ(bytes[valuesOf(bytes, second)], 'D');
    const size_t end = u32At(bytes, second);
    for (size_t i = end; i < end + 13; ++i)
        ASSERT_EQ(bytes[i], 0) << "top-level null record";
    static const uint8_t magic[16] = {0xf8, 0x5a, 0x8c, 0x6a, 0xde, 0xf5, 0xd9, 0x7e,
                                      0xec, 0xe9, 0x0c, 0xe3, 0x75, 0x8f, 0x29, 0x0b};
    EXPECT_EQ(std::memcmp(bytes.data() + bytes.size() - 16, magic, 16), 0);
}

TEST(FbxWriter, StoresLargeArraysCompressedAndSmallOnesPlain) {
    std::vector<double> large(1000), small = {1.0, 2.0};
    for (size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<double>(i % 7);
    std::list<FbxNodeRecord> top;
    top.emplace_back("Large").add(FbxPropertyValue::doubles(large));
    top.emplace_back("Small").add(FbxPropertyValue::doubles(small));
    const std::vector<uint8_t> bytes = FbxWriter::encodeRecords(top);

    // An array value holds a type byte, then the element count at +1, the encoding at +5 and the
    // stored byte length at +9, with the data from +13 on.
    const size_t largeValue = valuesOf(bytes, 27);
    ASSERT_EQ(bytes[largeValue], 'd');
    EXPECT_EQ(u32At(bytes, largeValue + 1), 1000u);
    EXPECT_EQ(u32At(bytes, largeValue + 5), 1u);  // zlib
    std::vector<double> unpacked(1000);
    uLongf length = unpacked.size() * sizeof(double);
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(unpacked.data()), &length, &bytes[largeValue + 13],
                         u32At(bytes, largeValue + 9)),
              Z_OK);
    EXPECT_EQ(unpacked, large);

    const size_t smallValue = valuesOf(bytes, u32At(bytes, 27));
    EXPECT_EQ(u32At(bytes, smallValue + 5), 0u);  // plain
    // Two doubles stored plainly take 2 × 8 = 16 bytes.
    EXPECT_EQ(u32At(bytes, smallValue + 9), 16u);
}

TEST(FbxWriter, WritesOnlyTransformsThatAreNotTheIdentity) {
    FbxScene scene;
    scene.addNode("Plain", "a.png");
    const int turned = scene.addNode("Turned", "b.png", 0);
    scene.node(turned).rotation = glm::dvec3(0.0, 90.0, 0.0);
    // Gives both nodes the same triangle, so that they differ only in rotation.
    for (SceneNode* node : {&scene.node(0), &scene.node(turned)}) {
        const glm::dvec3 n(0, 0, 1);
        node->mesh.addTriangle({{0, 0, 0}, n, {}}, {{1, 0, 0}, n, {}}, {{0, 1, 0}, n, {}});
    }
    const std::list<FbxNodeRecord> top = FbxWriter::sceneRecords(scene);
    const FbxNodeRecord* objects = nullptr;
    for (const FbxNodeRecord& record : top)
        if (record.name() == "Objects")
            objects = &record;
    ASSERT_NE(objects, nullptr);
    std::vector<const FbxNodeRecord*> models;
    for (const FbxNodeRecord& object : objects->children())
        if (object.name() == "Model")
            models.push_back(&object);
    // The checks below rely on the Model records coming in the order the nodes were added.
    ASSERT_EQ(models.size(), 2u);
    EXPECT_FALSE(hasProperty(*models[0], "Lcl Rotation"));
    EXPECT_TRUE(hasProperty(*models[1], "Lcl Rotation"));
    EXPECT_FALSE(hasProperty(*models[1], "Lcl Translation"));
    EXPECT_FALSE(hasProperty(*models[1], "Lcl Scaling"));
}
