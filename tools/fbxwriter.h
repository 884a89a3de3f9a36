#pragma once

#include "fbxnoderecord.h"
#include "fbxscene.h"

#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace assetgen {

// Writes scenes as binary FBX 7.4 files: header, record tree and footer.
// Each node becomes a Model (subclass "Mesh") with its Lcl transform, a
// Geometry of triangles with layer-0 normals by polygon vertex (direct) and
// texture coordinates by polygon vertex (index to direct), a Material, and a
// Texture connected to the material's "DiffuseColor". Large arrays are
// zlib-compressed, as exporters store them. Same scene, same bytes.
class FbxWriter {
public:
    static const uint32_t kVersion = 7400;

    std::vector<uint8_t> encode(const FbxScene& scene) const;
    bool save(const FbxScene& scene, const std::string& path) const;

    // Building blocks, public for the tests of the encoding itself.
    static std::list<FbxNodeRecord> sceneRecords(const FbxScene& scene);
    static std::vector<uint8_t> encodeRecords(const std::list<FbxNodeRecord>& topLevel);

private:
    static void appendRecord(std::vector<uint8_t>& out, const FbxNodeRecord& record);
    static void appendValue(std::vector<uint8_t>& out, const FbxPropertyValue& value);
    static void appendFooter(std::vector<uint8_t>& out);
};

} // namespace assetgen
