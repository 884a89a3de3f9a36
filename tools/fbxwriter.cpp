/*
 * Turns an FbxScene into binary FBX bytes in two stages. sceneRecords builds the record tree, with
 * four objects per scene node and the connections between them. encodeRecords writes that tree
 * after the file header, patching each record's size fields once its contents are known, and ends
 * with the footer.
 */
#include "fbxwriter.h"

#include "binaryfile.h"

#include <zlib.h>

#include <cstring>
#include <map>
#include <utility>

namespace assetgen {

namespace {

// Arrays of more bytes than this are stored zlib-compressed.
const size_t kCompressAbove = 256;

// Ids are made from the node's index, so they are the same on every run.
struct NodeIds {
    // Ten ids per node, of which four are used: node 0 gets model 1000001, geometry 1000002,
    // material 1000003 and texture 1000004, and node 1 starts at 1000011.
    int64_t model, geometry, material, texture;
    explicit NodeIds(size_t index)
        : model(1000000 + 10 * static_cast<int64_t>(index) + 1), geometry(model + 1), material(model + 2),
          texture(model + 3) {}
};

// Binary files name objects "Name", 0x00, 0x01, "Class".
std::string objectName(const std::string& name, const char* kind) {
    // The two-argument string constructor keeps the embedded zero byte, where a plain literal
    // would stop; "Box" with "Model" becomes Box, 0x00, 0x01, Model.
    return name + std::string("\0\x01", 2) + kind;
}

FbxNodeRecord& property(FbxNodeRecord& properties, const char* name, const char* type, const char* label,
                    const char* flags) {
    // A "P" child holds the name, type, label and flags strings; callers append the values after
    // them.
    return properties.child("P").add(name).add(type).add(label).add(flags);
}

void vectorProperty(FbxNodeRecord& properties, const char* name, const glm::dvec3& v) {
    property(properties, name, name, "", "A").add(v.x).add(v.y).add(v.z);
}

void colourProperty(FbxNodeRecord& properties, const char* name, double grey) {
    property(properties, name, "Color", "", "A").add(grey).add(grey).add(grey);
}

void appendU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Overwrites four bytes already reserved at `at`, so the caller must have appended them first.
void patchU32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

FbxNodeRecord headerExtension() {
    FbxNodeRecord header("FBXHeaderExtension");
    header.child("FBXHeaderVersion").add(1003);
    header.child("FBXVersion").add(static_cast<int32_t>(FbxWriter::kVersion));
    header.child("Creator").add("Torvimo asset generator");
    return header;
}

FbxNodeRecord globalSettings() {
    FbxNodeRecord settings("GlobalSettings");
    settings.child("Version").add(1000);
    FbxNodeRecord& p = settings.child("Properties70");
    // y up, z towards the viewer, x to the right; one unit is one game unit.
    const std::pair<const char*, int32_t> axes[] = {{"UpAxis", 1},    {"UpAxisSign", 1}, {"FrontAxis", 2},
                                                    {"FrontAxisSign", 1}, {"CoordAxis", 0}, {"CoordAxisSign", 1}};
    for (const auto& axis : axes)
        property(p, axis.first, "int", "Integer", "").add(axis.second);
    property(p, "UnitScaleFactor", "double", "Number", "").add(1.0);
    return settings;
}

// One GlobalSettings object plus a Model, Geometry, Material and Texture for each node: three
// nodes give 13.
FbxNodeRecord definitions(size_t nodeCount) {
    FbxNodeRecord defs("Definitions");
    defs.child("Version").add(100);
    defs.child("Count").add(static_cast<int32_t>(1 + 4 * nodeCount));
    defs.child("ObjectType").add("GlobalSettings").child("Count").add(1);
    for (const char* type : {"Model", "Geometry", "Material", "Texture"})
        defs.child("ObjectType").add(type).child("Count").add(static_cast<int32_t>(nodeCount));
    return defs;
}

void layerElementHeader(FbxNodeRecord& element, const char* name, const char* mapping, const char* reference) {
    element.child("Version").add(101);
    element.child("Name").add(name);
    element.child("MappingInformationType").add(mapping);
    element.child("ReferenceInformationType").add(reference);
}

void addNormals(FbxNodeRecord& geometry, const Mesh& mesh) {
    std::vector<double> normals;
    for (const MeshVertex& corner : mesh.corners())
        normals.insert(normals.end(), {corner.normal.x, corner.normal.y, corner.normal.z});
    // The 0 after each layer element's name is its index within layer 0, which addLayer lists.
    FbxNodeRecord& element = geometry.child("LayerElementNormal").add(0);
    // Direct normals by polygon vertex are the kind the import turns with the node.
    layerElementHeader(element, "", "ByPolygonVertex", "Direct");
    element.child("Normals").add(FbxPropertyValue::doubles(normals));
}

void addUvs(FbxNodeRecord& geometry, const Mesh& mesh) {
    std::map<std::pair<double, double>, int32_t> indexOf;
    std::vector<double> uvs;
    std::vector<int32_t> uvIndex;
    for (const MeshVertex& corner : mesh.corners()) {
        // The new index is the map's size before this insertion, so equal pairs share one entry:
        // corners with uv (0,0), (1,0), (0,0) give UVIndex 0, 1, 0 and four doubles in UV. Pairs
        // are shared only when they match exactly.
        auto inserted = indexOf.emplace(std::make_pair(corner.uv.x, corner.uv.y), static_cast<int32_t>(indexOf.size()));
        if (inserted.second)
            uvs.insert(uvs.end(), {corner.uv.x, corner.uv.y});
        uvIndex.push_back(inserted.first->second);
    }
    FbxNodeRecord& element = geometry.child("LayerElementUV").add(0);
    layerElementHeader(element, "map1", "ByPolygonVertex", "IndexToDirect");
    element.child("UV").add(FbxPropertyValue::doubles(uvs));
    element.child("UVIndex").add(FbxPropertyValue::ints(uvIndex));
}

void addMaterialLayer(FbxNodeRecord& geometry) {
    FbxNodeRecord& element = geometry.child("LayerElementMaterial").add(0);
    layerElementHeader(element, "", "AllSame", "IndexToDirect");
    // AllSame with the single index 0 means every polygon uses the model's one material.
    element.child("Materials").add(FbxPropertyValue::ints({0}));
}

void addLayer(FbxNodeRecord& geometry) {
    FbxNodeRecord& layer = geometry.child("Layer").add(0);
    layer.child("Version").add(100);
    // Each entry names an element type with TypedIndex 0, matching the indices given when the
    // elements were added.
    for (const char* type : {"LayerElementNormal", "LayerElementMaterial", "LayerElementUV"}) {
        FbxNodeRecord& entry = layer.child("LayerElement");
        entry.child("Type").add(type);
        entry.child("TypedIndex").add(0);
    }
}

FbxNodeRecord geometry(const SceneNode& node, const NodeIds& ids) {
    FbxNodeRecord g("Geometry");
    g.add(FbxPropertyValue::int64(ids.geometry)).add(objectName(node.name, "Geometry")).add("Mesh");
    std::vector<glm::dvec3> points;
    std::vector<int> pointOfCorner;
    // Fills points with positions and pointOfCorner with one point index per mesh corner; the loop
    // below reads those indices three at a time as triangles.
    node.mesh.weld(points, pointOfCorner);
    std::vector<double> vertices;
    for (const glm::dvec3& p : points)
        vertices.insert(vertices.end(), {p.x, p.y, p.z});
    // The last corner of each triangle is stored complemented: it closes the polygon.
    std::vector<int32_t> polygonVertexIndex;
    // Corner k with k % 3 == 2 ends a triangle; ~5 is -6, so point 5 closing a triangle is written
    // as -6.
    for (size_t k = 0; k < pointOfCorner.size(); ++k)
        polygonVertexIndex.push_back(k % 3 == 2 ? ~pointOfCorner[k] : pointOfCorner[k]);
    g.child("Vertices").add(FbxPropertyValue::doubles(vertices));
    g.child("PolygonVertexIndex").add(FbxPropertyValue::ints(polygonVertexIndex));
    g.child("GeometryVersion").add(124);
    addNormals(g, node.mesh);
    addUvs(g, node.mesh);
    addMaterialLayer(g);
    addLayer(g);
    return g;
}

FbxNodeRecord model(const SceneNode& node, const NodeIds& ids) {
    FbxNodeRecord m("Model");
    m.add(FbxPropertyValue::int64(ids.model)).add(objectName(node.name, "Model")).add("Mesh");
    m.child("Version").add(232);
    FbxNodeRecord& p = m.child("Properties70");
    property(p, "DefaultAttributeIndex", "int", "Integer", "").add(0);
    // Only transforms that differ from the identity are written; a missing
    // one means no translation, no rotation and a scale of 1.
    if (node.translation != glm::dvec3(0.0))
        vectorProperty(p, "Lcl Translation", node.translation);
    if (node.rotation != glm::dvec3(0.0))
        vectorProperty(p, "Lcl Rotation", node.rotation);
    if (node.scaling != glm::dvec3(1.0))
        vectorProperty(p, "Lcl Scaling", node.scaling);
    return m;
}

// The same phong values for every node: white diffuse, 0.2 grey ambient and specular. The colour
// comes from the texture connected to DiffuseColor.
FbxNodeRecord material(const SceneNode& node, const NodeIds& ids) {
    FbxNodeRecord m("Material");
    m.add(FbxPropertyValue::int64(ids.material)).add(objectName(node.name + "Material", "Material")).add("");
    m.child("Version").add(102);
    m.child("ShadingModel").add("phong");
    m.child("MultiLayer").add(0);
    FbxNodeRecord& p = m.child("Properties70");
    colourProperty(p, "DiffuseColor", 1.0);
    colourProperty(p, "AmbientColor", 0.2);
    colourProperty(p, "SpecularColor", 0.2);
    property(p, "Shininess", "double", "Number", "").add(20.0);
    return m;
}

FbxNodeRecord texture(const SceneNode& node, const NodeIds& ids) {
    FbxNodeRecord t("Texture");
    const std::string name = objectName(node.name + "Texture", "Texture");
    t.add(FbxPropertyValue::int64(ids.texture)).add(name).add("");
    t.child("Type").add("TextureVideoClip");
    t.child("Version").add(202);
    t.child("TextureName").add(name);
    FbxNodeRecord& p = t.child("Properties70");
    property(p, "UVSet", "KString", "", "").add("map1");
    property(p, "UseMaterial", "bool", "", "").add(1);
    t.child("FileName").add(node.texture);
    t.child("RelativeFilename").add(node.texture);
    t.child("ModelUVTranslation").add(0.0).add(0.0);
    t.child("ModelUVScaling").add(1.0).add(1.0);
    t.child("Texture_Alpha_Source").add("None");
    t.child("Cropping").add(0).add(0).add(0).add(0);
    return t;
}

void connect(FbxNodeRecord& connections, int64_t child, int64_t parent) {
    // "OO" links an object to an object; the child id comes first, then the parent.
    connections.child("C").add("OO").add(FbxPropertyValue::int64(child)).add(FbxPropertyValue::int64(parent));
}

} // namespace

std::list<FbxNodeRecord> FbxWriter::sceneRecords(const FbxScene& scene) {
    const std::vector<SceneNode>& nodes = scene.nodes();
    std::list<FbxNodeRecord> top;
    top.push_back(headerExtension());
    top.push_back(globalSettings());
    top.push_back(definitions(nodes.size()));
    // std::list keeps these references valid while the second record is added, and the loop fills
    // both records after they are placed.
    FbxNodeRecord& objects = top.emplace_back("Objects");
    FbxNodeRecord& connections = top.emplace_back("Connections");
    for (size_t i = 0; i < nodes.size(); ++i) {
        const NodeIds ids(i);
        objects.append(geometry(nodes[i], ids));
        objects.append(model(nodes[i], ids));
        objects.append(material(nodes[i], ids));
        objects.append(texture(nodes[i], ids));
        // Root nodes link to id 0, the scene root. Other nodes link to their parent's model id,
        // which is computed from the parent index alone, so that index must name an existing node.
        connect(connections, ids.model, nodes[i].parent < 0 ? 0 : NodeIds(nodes[i].parent).model);
        connect(connections, ids.geometry, ids.model);
        connect(connections, ids.material, ids.model);
        // "OP" links the texture to a property of the material, named by the fourth value.
        connections.child("C").add("OP").add(FbxPropertyValue::int64(ids.texture)).add(FbxPropertyValue::int64(ids.material))
            .add("DiffuseColor");
    }
    return top;
}

// The type byte comes first. Arrays follow it with element count, encoding (0 raw, 1 zlib) and
// stored byte length, then the bytes. Strings follow it with a length, then the characters.
// Scalars follow it with just their bytes.
void FbxWriter::appendValue(std::vector<uint8_t>& out, const FbxPropertyValue& value) {
    out.push_back(static_cast<uint8_t>(value.type));
    if (value.isArray()) {
        std::vector<uint8_t> stored = value.data;
        uint32_t encoding = 0;
        // Only arrays over 256 bytes are tried: 33 doubles (264 bytes) are, 32 doubles (256) are
        // not. The packed form is kept only if zlib succeeds and the result is shorter; otherwise
        // the raw bytes go out with encoding 0.
        if (value.data.size() > kCompressAbove) {
            uLongf length = compressBound(value.data.size());
            std::vector<uint8_t> packed(length);
            if (compress2(packed.data(), &length, value.data.data(), value.data.size(), Z_DEFAULT_COMPRESSION) == Z_OK &&
                length < value.data.size()) {
                packed.resize(length);
                stored.swap(packed);
                encoding = 1;
            }
        }
        appendU32(out, value.arrayCount);
        appendU32(out, encoding);
        appendU32(out, static_cast<uint32_t>(stored.size()));
        out.insert(out.end(), stored.begin(), stored.end());
        return;
    }
    if (value.type == 'S')
        appendU32(out, static_cast<uint32_t>(value.data.size()));
    out.insert(out.end(), value.data.begin(), value.data.end());
}

// Offsets count from the start of `out`, which holds the file header first, so the patched end
// offset is a file position; all three size fields are 32 bits.
void FbxWriter::appendRecord(std::vector<uint8_t>& out, const FbxNodeRecord& record) {
    const size_t start = out.size();
    appendU32(out, 0);  // end offset, patched below
    appendU32(out, static_cast<uint32_t>(record.values().size()));
    appendU32(out, 0);  // byte length of the values, patched below
    out.push_back(static_cast<uint8_t>(record.name().size()));
    out.insert(out.end(), record.name().begin(), record.name().end());
    const size_t valuesStart = out.size();
    for (const FbxPropertyValue& value : record.values())
        appendValue(out, value);
    // Patched before the children are written, since this length covers only the record's own
    // values.
    patchU32(out, start + 8, static_cast<uint32_t>(out.size() - valuesStart));
    for (const FbxNodeRecord& child : record.children())
        appendRecord(out, child);
    // A record without children ends right after its values. One with children ends after 13 zero
    // bytes, the size of an empty record header (4 + 4 + 4 + 1).
    if (!record.children().empty())
        out.insert(out.end(), 13, 0);  // null record closing the child list
    // The end offset includes the children and the closing null record, so a reader can skip the
    // whole subtree.
    patchU32(out, start, static_cast<uint32_t>(out.size()));
}

void FbxWriter::appendFooter(std::vector<uint8_t>& out) {
    static const uint8_t footerId[16] = {0xfa, 0xbc, 0xab, 0x09, 0xd0, 0xc8, 0xd4, 0x66,
                                         0xb1, 0x76, 0xfb, 0x83, 0x1c, 0xf7, 0x26, 0x7e};
    static const uint8_t magic[16] = {0xf8, 0x5a, 0x8c, 0x6a, 0xde, 0xf5, 0xd9, 0x7e,
                                      0xec, 0xe9, 0x0c, 0xe3, 0x75, 0x8f, 0x29, 0x0b};
    out.insert(out.end(), footerId, footerId + 16);
    out.insert(out.end(), 4, 0);
    // Pads to the next multiple of 16. A length already on a multiple adds 16 zero bytes, because
    // a remainder of 0 gives a padding of 16.
    size_t padding = 16 - out.size() % 16;
    out.insert(out.end(), padding, 0);
    appendU32(out, kVersion);
    out.insert(out.end(), 120, 0);
    out.insert(out.end(), magic, magic + 16);
}

std::vector<uint8_t> FbxWriter::encodeRecords(const std::list<FbxNodeRecord>& topLevel) {
    static const char kMagic[] = "Kaydara FBX Binary  ";  // 20 characters and its terminating zero
    // sizeof counts the terminating zero, so 21 bytes go in; with 0x1A, 0x00 and the four-byte
    // version, the header is 27 bytes before the first record.
    std::vector<uint8_t> out(kMagic, kMagic + sizeof(kMagic));
    out.push_back(0x1A);
    out.push_back(0x00);
    appendU32(out, kVersion);
    for (const FbxNodeRecord& record : topLevel)
        appendRecord(out, record);
    out.insert(out.end(), 13, 0);  // null record ending the top level
    appendFooter(out);
    return out;
}

std::vector<uint8_t> FbxWriter::encode(const FbxScene& scene) const {
    return encodeRecords(sceneRecords(scene));
}

bool FbxWriter::save(const FbxScene& scene, const std::string& path) const {
    return BinaryFile::write(path, encode(scene));
}

} // namespace assetgen
