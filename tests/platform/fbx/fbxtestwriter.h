#pragma once
// Writes record trees as FBX files, binary (32- or 64-bit record headers,
// plain or zlib arrays, either byte order; 6.x lists as runs of scalar
// values) or text, so tests and benchmarks can make the same scene in every
// form. Written apart from the reader, so the two check each other.
#include <cstdint>
#include <string>
#include <vector>

namespace fbxtest {

struct Value {
    enum Kind { Int, Long, Double, String, ObjectName, IntArray, DoubleArray, ByteArray, Booleans };
    Kind kind;
    int64_t integer = 0;
    double real = 0.0;
    std::string text, className;
    std::vector<int32_t> ints;
    std::vector<double> doubles;
    std::vector<uint8_t> bytes;

    static Value i(int32_t v);
    static Value l(int64_t v);
    static Value d(double v);
    static Value s(const std::string& v);
    // "Class::Name" in text and binary 6.x, "Name\0\1Class" in binary 7.x.
    static Value name(const std::string& objectClass, const std::string& objectName);
    static Value ints32(std::vector<int32_t> v);
    static Value doubles64(std::vector<double> v);
    // Binary files store it as a byte array (type `c`); text files have no
    // such type and write the bytes as a string of hex digits.
    static Value byteArray(std::vector<uint8_t> v);
    // Booleans as scalar values of their own (type `C`), in any version;
    // text files write them as a list of 0 and 1.
    static Value booleans(std::vector<uint8_t> v);
};

struct Record {
    std::string name;
    std::vector<Value> values;
    std::vector<Record> children;
    // Binary only: when set, these bytes end the child list in place of the
    // null record that closes it.
    bool customListEnd = false;
    std::vector<uint8_t> listEnd;

    Record() {}
    Record(const std::string& recordName, std::vector<Value> recordValues = {})
        : name(recordName), values(std::move(recordValues)) {}
    // Appends a child and returns it.
    Record& add(const std::string& childName, std::vector<Value> childValues = {});
};

struct BinaryForm {
    // 7500 and later use 64-bit record headers; before 7000 lists of
    // numbers are runs of scalar values (D for doubles, I for ints), not
    // arrays, so compressArrays changes only byte arrays there.
    uint32_t version;
    bool compressArrays;
    bool bigEndian = false;
    // zlib's level for compressed arrays; 0 keeps their bytes in stored
    // blocks, as some exporters write them.
    int zlibLevel = -1;
};

std::vector<uint8_t> writeBinary(const std::vector<Record>& file, BinaryForm form);
// Version 7 writes arrays as `*N { a: ... }`, version 6 as plain lists.
std::string writeText(const std::vector<Record>& file, int majorVersion = 7);
void saveFile(const std::string& path, const std::vector<uint8_t>& bytes);
void saveFile(const std::string& path, const std::string& text);

// A scene put together from nodes, meshes, materials and textures, with the
// header, objects and connections records that an FBX 7 file needs.
class SceneRecords {
public:
    SceneRecords();
    // A node under the given parent (0 for the root, a negative id for
    // none); returns its id. A given id of 0 takes the next free one.
    int64_t addNode(const std::string& name, int64_t parent, const double translation[3] = nullptr,
                    const double rotation[3] = nullptr, const double scaling[3] = nullptr,
                    const std::string& subclass = "Mesh", int64_t id = 0);
    // One more object-to-object connection (0 is the root, at either end),
    // or, with a property, object to the parent's property.
    void connect(int64_t child, int64_t parent, const std::string& property = "");
    // One more property of the object (a node or a material), its values as
    // given (after the name and type that a P record starts with, when it
    // has them).
    void addProperty(int64_t object, std::vector<Value> values);
    // Leaves the last node's "Lcl Translation" without its numbers.
    void breakLastTranslation();
    // A mesh attribute of the node; returns the Geometry record to add layers to.
    Record& addMesh(int64_t node, const std::vector<double>& vertices, const std::vector<int32_t>& polygonVertexIndex);
    // A node attribute of another kind ("Camera", "Light", "Null", ...).
    void addAttribute(int64_t node, const std::string& subclass);
    // An object of that kind (`Material`, `Texture`, ...) with no contents,
    // linked to nothing; returns its id.
    int64_t addObject(const std::string& kind, const std::string& name, const std::string& subclass = "");
    // A material of the node (a negative id for none); returns its id.
    int64_t addMaterial(int64_t node, const std::string& name);
    // A texture linked to a property of the material, or, with no property,
    // to the object itself (as older files link a texture to its node); its
    // object name is the file name unless one is given. Returns its id.
    int64_t addTexture(int64_t owner, const std::string& property, const std::string& relativeFileName,
                       const std::string& objectName = "");
    std::vector<Record> records() const;
    // The same scene in the layout of FBX 6.x: objects known by name, each
    // mesh inside its node's Model record, `Connect` records by name, and
    // Properties60. Node, material and texture names must be unique.
    std::vector<Record> records6() const;

private:
    int64_t nextId;
    Record header, objects, connections;
};

// A grid of side * side quads under a turned node, with normals by polygon
// vertex and texture coordinates through an index list; `shift` moves every
// value.
SceneRecords grid(int side, double shift);

// A layer element record (`LayerElementNormal` or `LayerElementUV`) with its arrays.
Record& addLayerElement(Record& geometry, const std::string& kind, int index, const std::string& mapping,
                        const std::string& reference, const std::vector<double>& values,
                        const std::vector<int32_t>& indices = {});
// `Layer: n` naming the given elements by type and index.
void addLayer(Record& geometry, int layer, const std::vector<std::pair<std::string, int>>& elements);

} // namespace fbxtest
