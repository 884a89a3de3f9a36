/*
 * Builds FBX files for the reader's tests from a tree of Record nodes, each holding a name, a list
 * of typed Value items and child records. writeBinary serializes the tree in the binary layout,
 * with every BinaryForm choice (byte order, version, array compression and zlib level) passed down
 * through each put helper, and writeText gives the ASCII layout of the same tree. SceneRecords
 * collects the three top-level records (header, objects, connections), numbers objects from 1000
 * unless an id is given, and links them with "C" records. records6 rewrites that scene into the
 * 6.x layout, and grid builds a meshed node with normals and UVs on top of it.
 */
#include "fbxtestwriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <stdexcept>
#include <zlib.h>

namespace fbxtest {

// Each factory sets the kind and only the field that kind reads: Int and Long share integer, and
// ObjectName keeps class and name apart so each writer can join them in its own layout.
Value Value::i(int32_t v) { Value x; x.kind = Int; x.integer = v; return x; }
Value Value::l(int64_t v) { Value x; x.kind = Long; x.integer = v; return x; }
Value Value::d(double v) { Value x; x.kind = Double; x.real = v; return x; }
Value Value::s(const std::string& v) { Value x; x.kind = String; x.text = v; return x; }
Value Value::name(const std::string& c, const std::string& n) {
    Value x; x.kind = ObjectName; x.className = c; x.text = n; return x;
}
Value Value::ints32(std::vector<int32_t> v) { Value x; x.kind = IntArray; x.ints = std::move(v); return x; }
Value Value::doubles64(std::vector<double> v) { Value x; x.kind = DoubleArray; x.doubles = std::move(v); return x; }
Value Value::byteArray(std::vector<uint8_t> v) { Value x; x.kind = ByteArray; x.bytes = std::move(v); return x; }
Value Value::booleans(std::vector<uint8_t> v) { Value x; x.kind = Booleans; x.bytes = std::move(v); return x; }

// The returned reference lets calls chain, but it lasts only until children grows again, since
// emplace_back may reallocate the vector.
Record& Record::add(const std::string& childName, std::vector<Value> childValues) {
    children.emplace_back(childName, std::move(childValues));
    return children.back();
}

namespace {

typedef std::vector<uint8_t> Bytes;

// A number's bytes in the file's byte order.
template <typename T> void put(Bytes& out, T v, bool bigEndian) {
    // The value is copied in host byte order and reversed when bigEndian is set, so on a
    // little-endian host the uint32 0x01020304 is written as 04 03 02 01, or as 01 02 03 04 when
    // reversed.
    uint8_t raw[sizeof(T)];
    std::memcpy(raw, &v, sizeof(T));
    if (bigEndian) std::reverse(raw, raw + sizeof(T));
    out.insert(out.end(), raw, raw + sizeof(T));
}

// A 32-bit length prefix followed by the raw characters, with no terminator.
void putText(Bytes& out, const std::string& s, bool bigEndian) {
    put<uint32_t>(out, static_cast<uint32_t>(s.size()), bigEndian);
    out.insert(out.end(), s.begin(), s.end());
}

// Writes the type byte, element count, encoding (0 raw, 1 zlib), payload byte length and payload;
// three ints left raw take 1 + 4 + 4 + 4 + 12 = 25 bytes.
template <typename T> void putArray(Bytes& out, char type, const std::vector<T>& elements, BinaryForm form) {
    out.push_back(static_cast<uint8_t>(type));
    put<uint32_t>(out, static_cast<uint32_t>(elements.size()), form.bigEndian);
    Bytes raw;
    for (T element : elements) put<T>(raw, element, form.bigEndian);
    if (!form.compressArrays) {
        put<uint32_t>(out, 0, form.bigEndian);
        put<uint32_t>(out, static_cast<uint32_t>(raw.size()), form.bigEndian);
        out.insert(out.end(), raw.begin(), raw.end());
        return;
    }
    // compressBound sizes the buffer for the worst case; compress2 then overwrites packedLength
    // with the real size, which is the length written and the number of bytes appended.
    uLongf packedLength = compressBound(raw.size());
    Bytes packed(packedLength);
    if (compress2(packed.data(), &packedLength, raw.data(), raw.size(), form.zlibLevel) != Z_OK)
        throw std::runtime_error("zlib compress failed");
    put<uint32_t>(out, 1, form.bigEndian);
    put<uint32_t>(out, static_cast<uint32_t>(packedLength), form.bigEndian);
    out.insert(out.end(), packed.begin(), packed.begin() + packedLength);
}

// 6.x writes a list as a run of scalar values, one a value.
template <typename T> void putRun(Bytes& out, char type, const std::vector<T>& elements, bool bigEndian) {
    // Every element carries its own type byte, so three ints become 3 × (1 + 4) = 15 bytes.
    for (T element : elements) {
        out.push_back(static_cast<uint8_t>(type));
        put<T>(out, element, bigEndian);
    }
}

bool listsAsRuns(BinaryForm form) { return form.version < 7000; }

// The number of values a value takes in the record's list.
size_t valueCount(const Value& v, BinaryForm form) {
    // Booleans are written as runs in every version, so each byte counts; below 7000 arrays count
    // their elements, otherwise one, e.g. a four-int IntArray counts 4 under 6100 and 1 under
    // 7400.
    if (v.kind == Value::Booleans) return v.bytes.size();
    if (!listsAsRuns(form)) return 1;
    if (v.kind == Value::IntArray) return v.ints.size();
    if (v.kind == Value::DoubleArray) return v.doubles.size();
    return 1;
}

void putValue(Bytes& out, const Value& v, BinaryForm form) {
    const bool big = form.bigEndian;
    switch (v.kind) {
    // Int and Long share the 64-bit integer field; Int narrows it to 32 bits on the way out.
    case Value::Int: out.push_back('I'); put<int32_t>(out, static_cast<int32_t>(v.integer), big); break;
    case Value::Long: out.push_back('L'); put<int64_t>(out, v.integer, big); break;
    case Value::Double: out.push_back('D'); put<double>(out, v.real, big); break;
    case Value::String: out.push_back('S'); putText(out, v.text, big); break;
    case Value::ObjectName:
        out.push_back('S');
        // Below 7000 the name reads "Class::Name"; from 7000 on it reads name, the bytes 0 and 1,
        // then class, and the two-argument string constructor keeps the zero byte that a plain
        // literal would end on.
        putText(out, listsAsRuns(form) ? v.className + "::" + v.text : v.text + std::string("\0\1", 2) + v.className, big);
        break;
    case Value::IntArray:
        if (listsAsRuns(form)) putRun(out, 'I', v.ints, big);
        else putArray(out, 'i', v.ints, form);
        break;
    case Value::DoubleArray:
        if (listsAsRuns(form)) putRun(out, 'D', v.doubles, big);
        else putArray(out, 'd', v.doubles, form);
        break;
    // Byte arrays use the array encoding in every version, 6.x included.
    case Value::ByteArray: putArray(out, 'c', v.bytes, form); break;
    case Value::Booleans: putRun(out, 'C', v.bytes, big); break;
    }
}

// From 7500 on the record header's offset, count and length fields are 64-bit, otherwise 32-bit.
void putNumber(Bytes& out, uint64_t v, BinaryForm form) {
    if (form.version >= 7500)
        put<uint64_t>(out, v, form.bigEndian);
    else
        put<uint32_t>(out, static_cast<uint32_t>(v), form.bigEndian);
}

// An all-zero record header: three 4-byte fields plus the name length give 13 bytes, three 8-byte
// fields give 25.
void putNullRecord(Bytes& out, bool wide) { out.insert(out.end(), wide ? 25 : 13, 0); }

void putRecord(Bytes& out, const Record& r, BinaryForm form) {
    const bool wide = form.version >= 7500;
    // The record's start is kept so its end offset can be patched in once the children are
    // written.
    size_t start = out.size();
    // Values go into their own buffer first because their count and byte length come before them
    // in the header.
    Bytes values;
    size_t count = 0;
    for (const Value& v : r.values) {
        putValue(values, v, form);
        count += valueCount(v, form);
    }
    // The placeholder is the same width as the final number, so patching it later moves no bytes.
    putNumber(out, 0, form);  // end offset, patched below
    putNumber(out, count, form);
    putNumber(out, values.size(), form);
    out.push_back(static_cast<uint8_t>(r.name.size()));
    out.insert(out.end(), r.name.begin(), r.name.end());
    out.insert(out.end(), values.begin(), values.end());
    for (const Record& child : r.children) putRecord(out, child, form);
    // customListEnd puts the test's own bytes in place of the closing null record; otherwise one
    // is written only when there are children or no values, so a leaf holding values ends without
    // one.
    if (r.customListEnd)
        out.insert(out.end(), r.listEnd.begin(), r.listEnd.end());
    else if (!r.children.empty() || count == 0)
        putNullRecord(out, wide);
    // The end offset is absolute within out, which writeBinary passes as the whole file; under
    // 7400 a first record "A" with no values starts at 27, takes 14 header bytes plus a 13-byte
    // null record, and so stores 54.
    Bytes end;
    putNumber(end, out.size(), form);
    std::copy(end.begin(), end.end(), out.begin() + static_cast<long>(start));
}

std::string number(double v) {
    char buffer[40];
    // Seventeen significant digits give back the same double when read.
    std::snprintf(buffer, sizeof(buffer), "%.17g", v);
    return buffer;
}

template <typename T> std::string listText(const std::vector<T>& values) {
    std::string s;
    for (size_t i = 0; i < values.size(); ++i) {
        // A line break after every sixteenth value keeps long lists readable.
        if (i != 0) s += (i % 16 == 0) ? ",\n" : ",";
        s += number(static_cast<double>(values[i]));
    }
    return s;
}

// 6.x writes the bare list; later versions write "*count { a: list }" on its own lines.
template <typename T> std::string arrayText(const std::vector<T>& values, int majorVersion) {
    if (majorVersion < 7) return listText(values);
    return "*" + std::to_string(values.size()) + " {\n\t\ta: " + listText(values) + "\n\t}";
}

// A quoted string with two lowercase hex digits per byte.
std::string hexText(const std::vector<uint8_t>& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string s = "\"";
    for (uint8_t b : bytes) {
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s + "\"";
}

std::string valueText(const Value& v, int majorVersion) {
    switch (v.kind) {
    case Value::Int:
    case Value::Long: return std::to_string(v.integer);
    case Value::Double: return number(v.real);
    case Value::String: return "\"" + v.text + "\"";
    // The text layout always joins class and name with "::", whatever the version.
    case Value::ObjectName: return "\"" + v.className + "::" + v.text + "\"";
    case Value::IntArray: return arrayText(v.ints, majorVersion);
    case Value::DoubleArray: return arrayText(v.doubles, majorVersion);
    case Value::ByteArray: return hexText(v.bytes);
    case Value::Booleans: return listText(v.bytes);
    }
    return "";
}

// Indents by one tab per depth and opens braces under the same rule the binary writer uses for its
// null record: children present or no values.
void putTextRecord(std::string& out, const Record& r, int depth, int majorVersion) {
    std::string indent(static_cast<size_t>(depth), '\t');
    out += indent + r.name + ": ";
    for (size_t i = 0; i < r.values.size(); ++i) out += (i ? ", " : "") + valueText(r.values[i], majorVersion);
    if (!r.children.empty() || r.values.empty()) {
        out += " {\n";
        for (const Record& child : r.children) putTextRecord(out, child, depth + 1, majorVersion);
        out += indent + "}";
    }
    out += "\n";
}

// The second value repeats the name, the third is empty and the fourth is "A", followed by the
// three numbers.
Record property3(const std::string& name, const double v[3]) {
    return Record("P", {Value::s(name), Value::s(name), Value::s(""), Value::s("A"), Value::d(v[0]),
                        Value::d(v[1]), Value::d(v[2])});
}

} // namespace

// The header is 21 signature bytes, 0x1A, the byte-order flag and the 32-bit version, so the first
// record starts at byte 27.
std::vector<uint8_t> writeBinary(const std::vector<Record>& file, BinaryForm form) {
    const char signature[] = "Kaydara FBX Binary  ";
    Bytes out(signature, signature + sizeof(signature));  // with its zero byte
    out.push_back(0x1A);
    out.push_back(form.bigEndian ? 1 : 0);
    put<uint32_t>(out, form.version, form.bigEndian);
    for (const Record& r : file) putRecord(out, r, form);
    // A null record closes the top-level list, 25 bytes from 7500 on and 13 before.
    putNullRecord(out, form.version >= 7500);
    out.insert(out.end(), 16, 0xAB);  // footer; the reader needs nothing from it
    return out;
}

std::string writeText(const std::vector<Record>& file, int majorVersion) {
    // The header comment names 6.1.0 below major version 7 and 7.4.0 otherwise.
    std::string out = "; FBX " + std::to_string(majorVersion) + (majorVersion < 7 ? ".1.0" : ".4.0") +
                      " project file\n; written by the reader's tests\n\n";
    for (const Record& r : file) putTextRecord(out, r, 0, majorVersion);
    return out;
}

void saveFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) throw std::runtime_error("cannot write " + path);
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);  // an empty vector may hold no buffer
    std::fclose(f);
}

void saveFile(const std::string& path, const std::string& text) {
    saveFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// Generated ids start at 1000, and the header always declares 7400; records6 rewrites that.
SceneRecords::SceneRecords() : nextId(1000), header("FBXHeaderExtension"), objects("Objects"), connections("Connections") {
    header.add("FBXHeaderVersion", {Value::i(1003)});
    header.add("FBXVersion", {Value::i(7400)});
}

int64_t SceneRecords::addNode(const std::string& name, int64_t parent, const double translation[3],
                              const double rotation[3], const double scaling[3], const std::string& subclass,
                              int64_t givenId) {
    // A givenId of zero takes the counter's next value and advances it; any other id is used as
    // given and leaves the counter unchanged.
    int64_t id = givenId != 0 ? givenId : nextId++;
    Record& model = objects.add("Model", {Value::l(id), Value::name("Model", name), Value::s(subclass)});
    model.add("Version", {Value::i(232)});
    Record& properties = model.add("Properties70");
    // A null array leaves that property out of the Properties70 list.
    if (translation) properties.children.push_back(property3("Lcl Translation", translation));
    if (rotation) properties.children.push_back(property3("Lcl Rotation", rotation));
    if (scaling) properties.children.push_back(property3("Lcl Scaling", scaling));
    // A negative parent gives no link; parent 0 links to the scene root, which records6 names
    // Model::Scene.
    if (parent >= 0) connect(id, parent);
    return id;
}

void SceneRecords::connect(int64_t child, int64_t parent, const std::string& property) {
    // An empty property name gives an object-to-object "OO" link, any other name an "OP" link that
    // carries it.
    if (property.empty())
        connections.add("C", {Value::s("OO"), Value::l(child), Value::l(parent)});
    else
        connections.add("C", {Value::s("OP"), Value::l(child), Value::l(parent), Value::s(property)});
}

// Finds the first object whose first value is the id and appends to its Properties70, creating it
// if absent; an unknown id adds nothing.
void SceneRecords::addProperty(int64_t object, std::vector<Value> values) {
    for (Record& record : objects.children) {
        if (record.values[0].integer != object) continue;
        auto properties = std::find_if(record.children.begin(), record.children.end(),
                                       [](const Record& r) { return r.name == "Properties70"; });
        Record& list = properties != record.children.end() ? *properties : record.add("Properties70");
        list.add("P", std::move(values));
        return;
    }
}

// Takes the last Model record and cuts every entry of its last child to five values; after addNode
// that child is Properties70, so "Lcl Translation" keeps its name, labels and only the first
// number. A Model must already exist.
void SceneRecords::breakLastTranslation() {
    Record* model = nullptr;
    for (Record& r : objects.children)
        if (r.name == "Model") model = &r;
    for (Record& p : model->children.back().children) p.values.resize(5);
}

Record& SceneRecords::addMesh(int64_t node, const std::vector<double>& vertices,
                              const std::vector<int32_t>& polygonVertexIndex) {
    int64_t id = nextId++;
    // The geometry is linked to its node with an "OO" link, and the record is returned so layer
    // elements can be added to it.
    Record& geometry = objects.add("Geometry", {Value::l(id), Value::name("Geometry", ""), Value::s("Mesh")});
    geometry.add("Vertices", {Value::doubles64(vertices)});
    geometry.add("PolygonVertexIndex", {Value::ints32(polygonVertexIndex)});
    connections.add("C", {Value::s("OO"), Value::l(id), Value::l(node)});
    return geometry;
}

void SceneRecords::addAttribute(int64_t node, const std::string& subclass) {
    int64_t id = nextId++;
    objects.add("NodeAttribute", {Value::l(id), Value::name("NodeAttribute", ""), Value::s(subclass)});
    connections.add("C", {Value::s("OO"), Value::l(id), Value::l(node)});
}

int64_t SceneRecords::addObject(const std::string& kind, const std::string& name, const std::string& subclass) {
    const int64_t id = nextId++;
    // Adds the object without any link; callers connect it themselves.
    objects.add(kind, {Value::l(id), Value::name(kind, name), Value::s(subclass)});
    return id;
}

int64_t SceneRecords::addMaterial(int64_t node, const std::string& name) {
    int64_t id = nextId++;
    Record& material = objects.add("Material", {Value::l(id), Value::name("Material", name), Value::s("")});
    material.add("ShadingModel", {Value::s("lambert")});
    // A negative node leaves the material unlinked.
    if (node >= 0) connect(id, node);
    return id;
}

int64_t SceneRecords::addTexture(int64_t owner, const std::string& property, const std::string& relativeFileName,
                                 const std::string& objectName) {
    int64_t id = nextId++;
    // The object name falls back to the file name when none is given.
    const std::string name = objectName.empty() ? relativeFileName : objectName;
    Record& texture = objects.add("Texture", {Value::l(id), Value::name("Texture", name), Value::s("")});
    texture.add("FileName", {Value::s(relativeFileName)});
    texture.add("RelativeFilename", {Value::s(relativeFileName)});
    connect(id, owner, property);
    return id;
}

// Returns copies, so later additions to the scene do not change the result.
std::vector<Record> SceneRecords::records() const { return {header, objects, connections}; }

namespace {

// `P: name, type, label, flags, values...` becomes `Property: name, type, flags, values...`.
Record properties60(const Record& properties70) {
    Record out("Properties60");
    for (const Record& p : properties70.children) {
        std::vector<Value> values = p.values;
        // Removing the third value turns name, name, label, flags, values into name, name, flags,
        // values.
        if (values.size() > 2) values.erase(values.begin() + 2);
        out.add("Property", values);
    }
    return out;
}

// An object's record in the 6.x layout: its name first, then its subclass,
// Properties60 in place of Properties70.
Record object6(const Record& object) {
    // Keeps the name and subclass and drops the id, since 6.x objects are known by name.
    Record out(object.name, {object.values[1], object.values[2]});
    for (const Record& child : object.children)
        out.children.push_back(child.name == "Properties70" ? properties60(child) : child);
    return out;
}

} // namespace

std::vector<Record> SceneRecords::records6() const {
    std::map<int64_t, const Record*> byId;
    for (const Record& object : objects.children) byId[object.values[0].integer] = &object;
    // Id 0 stands for the scene root; any other id must be a known object or at() throws.
    auto nameOf = [&](int64_t id) {
        return id == 0 ? Value::name("Model", "Scene") : byId.at(id)->values[1];
    };
    Record header6 = header;
    // The copied header declares 6100 in place of 7400.
    for (Record& r : header6.children)
        if (r.name == "FBXVersion") r.values = {Value::i(6100)};
    Record objects6("Objects"), connections6("Connections");
    std::map<int64_t, size_t> modelAt;  // by id, the place of a Model's record in objects6
    for (const Record& object : objects.children) {
        // Geometry and NodeAttribute objects get no record of their own here; a geometry's
        // children move into its Model below.
        if (object.name == "Geometry" || object.name == "NodeAttribute") continue;
        // An index rather than a pointer is kept because objects6.children grows and may
        // reallocate.
        if (object.name == "Model") modelAt[object.values[0].integer] = objects6.children.size();
        objects6.children.push_back(object6(object));
    }
    for (const Record& link : connections.children) {
        const int64_t child = link.values[1].integer, parent = link.values[2].integer;
        const std::string childKind = child == 0 ? "Model" : byId.at(child)->name;
        if (childKind == "NodeAttribute") continue;
        // The geometry's children are appended to the parent Model's record, so the parent must be
        // a Model or at() throws.
        if (childKind == "Geometry") {  // the mesh moves into its node's record
            for (const Record& part : byId.at(child)->children)
                objects6.children[modelAt.at(parent)].children.push_back(part);
            continue;
        }
        // Links are rewritten by name, and an "OP" link keeps its property name as a fourth value.
        std::vector<Value> values = {link.values[0], nameOf(child), nameOf(parent)};
        if (link.values.size() > 3) values.push_back(link.values[3]);
        connections6.add("Connect", values);
    }
    return {header6, objects6, connections6};
}

SceneRecords grid(int side, double shift) {
    // A grid of side cells has side + 1 points along each edge.
    const int points = side + 1;
    std::vector<double> vertices, normals, uvs;
    std::vector<int32_t> polygons, uvIndex;
    for (int y = 0; y < points; ++y)
        for (int x = 0; x < points; ++x) vertices.insert(vertices.end(), {x + shift, y * 0.5, std::sin(x * 0.3 + shift)});
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // Each cell gives two triangles, and each triangle's last index is
            // bitwise-complemented to close the polygon; for side 1, a=0, b=1, c=2, d=3 gives {0,
            // 1, -4, 0, 3, -3}.
            const int a = y * points + x, b = a + 1, c = a + points, d = c + 1;
            polygons.insert(polygons.end(), {a, b, ~d, a, d, ~c});
        }
    // One normal and one UV index per polygon vertex, the index cycling through the 97 UV pairs.
    for (size_t m = 0; m < polygons.size(); ++m) {
        normals.insert(normals.end(), {std::cos(m * 0.01 + shift), std::sin(m * 0.02), 0.5});
        uvIndex.push_back(static_cast<int32_t>(m % 97));
    }
    for (int i = 0; i < 97; ++i) uvs.insert(uvs.end(), {i / 97.0 + shift, 1 - i / 31.0});
    SceneRecords scene;
    const double rotation[3] = {10, 20, 30};
    // The node hangs from the scene root (parent 0) and has only a rotation.
    Record& mesh = scene.addMesh(scene.addNode("Grid", 0, nullptr, rotation), vertices, polygons);
    addLayerElement(mesh, "LayerElementNormal", 0, "ByPolygonVertex", "Direct", normals);
    addLayerElement(mesh, "LayerElementUV", 0, "ByPolygonVertex", "IndexToDirect", uvs, uvIndex);
    addLayer(mesh, 0, {{"LayerElementNormal", 0}, {"LayerElementUV", 0}});
    return scene;
}

Record& addLayerElement(Record& geometry, const std::string& kind, int index, const std::string& mapping,
                        const std::string& reference, const std::vector<double>& values,
                        const std::vector<int32_t>& indices) {
    // The kind picks the child names: Normals/NormalsIndex for normals, UV/UVIndex for anything
    // else.
    const bool normals = kind == "LayerElementNormal";
    Record& element = geometry.add(kind, {Value::i(index)});
    element.add("Version", {Value::i(101)});
    element.add("Name", {Value::s("")});
    element.add("MappingInformationType", {Value::s(mapping)});
    element.add("ReferenceInformationType", {Value::s(reference)});
    element.add(normals ? "Normals" : "UV", {Value::doubles64(values)});
    // The index array is written only when indices are given, as with "IndexToDirect" references.
    if (!indices.empty()) element.add(normals ? "NormalsIndex" : "UVIndex", {Value::ints32(indices)});
    return element;
}

// A layer lists its elements by type name and typed index, each under its own LayerElement record.
void addLayer(Record& geometry, int layer, const std::vector<std::pair<std::string, int>>& elements) {
    Record& record = geometry.add("Layer", {Value::i(layer)});
    record.add("Version", {Value::i(100)});
    for (const auto& e : elements) {
        Record& entry = record.add("LayerElement");
        entry.add("Type", {Value::s(e.first)});
        entry.add("TypedIndex", {Value::i(e.second)});
    }
}

} // namespace fbxtest
