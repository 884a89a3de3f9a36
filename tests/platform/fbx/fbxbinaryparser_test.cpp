// The binary reader: every record header width, array encoding and byte
// order, 6.x lists as runs of scalar values, and refusal of every kind of
// damaged file.
#include <gtest/gtest.h>

#include "platform/fbx/fbxvaluesof.h"

#include <cstring>
#include <zlib.h>

#include "fbxbinaryparser.h"
#include "platform/fbx/fbxtestwriter.h"

using fbxtest::Record;
using fbxtest::Value;

namespace {

// A file whose values cover what the round trip checks: an id above 32 bits, a class-and-name
// value, doubles such as 3e10 and -0.0 that must come back bit-exact, negative polygon indices, a
// zero-length array, and a record (Outer) that holds only a child.
std::vector<Record> sampleFile() {
    Record top("Objects");
    Record& geometry = top.add("Geometry", {Value::l(1234567890123LL), Value::name("Geometry", "Cube"), Value::s("Mesh")});
    geometry.add("Vertices", {Value::doubles64({-1.5, 2.25, 3e10, 0.0, -0.0, 7.0})});
    geometry.add("PolygonVertexIndex", {Value::ints32({0, 1, -3, 2, 1, -1})});
    geometry.add("Empty", {Value::ints32({})});
    Record& nested = geometry.add("Outer");
    nested.add("Inner", {Value::i(-7), Value::d(0.5)});
    return {Record("FBXHeaderExtension"), top};
}

// One parameter of BinaryForms: the label becomes the case's name, and the form sets the version,
// whether arrays are zlib-compressed and, when a third field is given, big-endian byte order.
struct Form {
    const char* label;
    fbxtest::BinaryForm form;
};

class BinaryForms : public ::testing::TestWithParam<Form> {};

TEST_P(BinaryForms, ReadsBackWhatWasWritten) {
    std::vector<uint8_t> bytes = fbxtest::writeBinary(sampleFile(), GetParam().form);
    FbxBinaryParser parser;
    FbxRecord root;
    ASSERT_TRUE(parser.parse(bytes.data(), bytes.size(), root)) << parser.error();
    EXPECT_EQ(parser.version(), GetParam().form.version);
    ASSERT_EQ(root.children.size(), 2u);
    // The two top-level records are FBXHeaderExtension and Objects, so Geometry is looked up under
    // the second.
    FbxRecord* geometry = root.children[1].child("Geometry");
    ASSERT_NE(geometry, nullptr);
    ASSERT_EQ(geometry->values.size(), 3u);
    EXPECT_EQ(geometry->values[0].asInteger(), 1234567890123LL);
    // The class-and-name value comes back as name, the bytes 0 and 1, then class: 4 + 2 + 8 = 14
    // bytes, so the length is given to keep the embedded zero.
    EXPECT_EQ(geometry->values[1].asString(), std::string("Cube\0\1Geometry", 14));
    EXPECT_EQ(geometry->values[2].asString(), "Mesh");
    EXPECT_EQ(realsOf(geometry->child("Vertices")->values[0]),
              (std::vector<double>{-1.5, 2.25, 3e10, 0.0, -0.0, 7.0}));
    EXPECT_EQ(intsOf(geometry->child("PolygonVertexIndex")->values[0]), (std::vector<int>{0, 1, -3, 2, 1, -1}));
    // A zero-length array still stays one value, with size 0.
    EXPECT_EQ(geometry->child("Empty")->values[0].arraySize(), 0u);
    const FbxRecord* inner = geometry->child("Outer")->child("Inner");
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->values[0].asInteger(), -7);
    EXPECT_EQ(inner->values[1].asReal(), 0.5);
}

INSTANTIATE_TEST_SUITE_P(Fbx, BinaryForms,
                         ::testing::Values(Form{"v7400", {7400, false}}, Form{"v7400zlib", {7400, true}},
                                           Form{"v7500", {7500, false}}, Form{"v7500zlib", {7500, true}},
                                           Form{"v7400BigEndian", {7400, false, true}},
                                           Form{"v7400zlibBigEndian", {7400, true, true}},
                                           Form{"v7500zlibBigEndian", {7500, true, true}}),
                         [](const ::testing::TestParamInfo<Form>& info) { return info.param.label; });

// A 6.x list is one record holding a scalar value per number; numbers among
// other values stay values of their own.
std::vector<Record> file6() {
    Record objects("Objects");
    Record& model = objects.add("Model", {Value::name("Model", "Cube"), Value::s("Mesh")});
    model.add("Vertices", {Value::doubles64({-0.5, 0.5, 1e300, -0.0, 2.0, 3.0})});
    model.add("PolygonVertexIndex", {Value::ints32({0, 1, -3})});
    model.add("Normals", {Value::doubles64({})});
    model.add("Single", {Value::ints32({42})});
    model.add("Property", {Value::s("Lcl Scaling"), Value::s("Lcl Scaling"), Value::s("A+"), Value::d(2), Value::d(3),
                           Value::i(4)});
    model.add("Mixed", {Value::i(1), Value::d(2.5), Value::s("x"), Value::i(3)});
    return {Record("FBXHeaderExtension"), objects};
}

class Fbx6Lists : public ::testing::TestWithParam<bool> {};

TEST_P(Fbx6Lists, AreReadAsOneArrayValue) {
    // Version 6.1 with plain arrays; the parameter picks big-endian byte order.
    std::vector<uint8_t> bytes = fbxtest::writeBinary(file6(), {6100, false, GetParam()});
    FbxBinaryParser parser;
    FbxRecord root;
    ASSERT_TRUE(parser.parse(bytes.data(), bytes.size(), root)) << parser.error();
    EXPECT_EQ(parser.version(), 6100u);
    FbxRecord* model = root.child("Objects")->child("Model");
    ASSERT_NE(model, nullptr);
    // In 6.1 the name comes back joined as Model::Cube, not in the 0-1 separated 7.x form of the
    // first test.
    EXPECT_EQ(model->values[0].asString(), "Model::Cube");
    FbxRecord* vertices = model->child("Vertices");
    // Six scalar doubles in one record become a single RealArray value, not six values.
    ASSERT_EQ(vertices->values.size(), 1u);
    EXPECT_EQ(vertices->values[0].kind(), FbxValue::RealArray);
    EXPECT_EQ(realsOf(vertices->values[0]), (std::vector<double>{-0.5, 0.5, 1e300, -0.0, 2.0, 3.0}));
    FbxRecord* indices = model->child("PolygonVertexIndex");
    ASSERT_EQ(indices->values.size(), 1u);
    EXPECT_EQ(indices->values[0].kind(), FbxValue::IntArray);
    EXPECT_EQ(intsOf(indices->values[0]), (std::vector<int>{0, 1, -3}));
    // An empty list leaves the record with no values at all, not an empty array.
    EXPECT_TRUE(model->child("Normals")->values.empty());
    ASSERT_EQ(model->child("Single")->values.size(), 1u);
    // A run of one number stays a plain scalar.
    EXPECT_EQ(model->child("Single")->values[0].asInteger(), 42);
    const std::vector<FbxValue>& property = model->child("Property")->values;
    ASSERT_EQ(property.size(), 6u);
    EXPECT_EQ(property[2].asString(), "A+");
    // Numbers after strings stay separate values: 2 + 3·10 + 4·100 = 432 only when each sits in
    // its own slot in order, and the integer 4 also reads back as a real.
    EXPECT_EQ(property[3].asReal() + property[4].asReal() * 10 + property[5].asReal() * 100, 432.0);
    // Numbers split by a string are not merged, and each keeps its own integer or real kind.
    const std::vector<FbxValue>& mixed = model->child("Mixed")->values;
    ASSERT_EQ(mixed.size(), 4u);
    EXPECT_EQ(mixed[0].asInteger(), 1);
    EXPECT_EQ(mixed[1].asReal(), 2.5);
    EXPECT_EQ(mixed[2].asString(), "x");
    EXPECT_EQ(mixed[3].asInteger(), 3);
}

INSTANTIATE_TEST_SUITE_P(Fbx, Fbx6Lists, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "BigEndian" : "LittleEndian";
                         });

// Parses with a fresh parser and, when why is given, hands back the error text whatever the
// outcome.
bool parses(const std::vector<uint8_t>& bytes, std::string* why = nullptr) {
    FbxBinaryParser parser;
    FbxRecord root;
    bool ok = parser.parse(bytes.data(), bytes.size(), root);
    if (why) *why = parser.error();
    return ok;
}

// Offset of the first occurrence of a byte pattern.
size_t find(const std::vector<uint8_t>& bytes, const std::string& pattern) {
    // When the pattern is absent, std::search returns end, so the result is bytes.size().
    auto at = std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end());
    return static_cast<size_t>(at - bytes.begin());
}

// Writes value's sizeof(T) bytes at offset at in host byte order; memcpy allows unaligned offsets,
// and at + sizeof(T) must not pass the end.
template <typename T> void poke(std::vector<uint8_t>& bytes, size_t at, T value) {
    std::memcpy(&bytes[at], &value, sizeof(T));
}

TEST(FbxBinaryParser, RefusesEveryTruncation) {
    // One zlib 7.4 file and one plain 7.5 file, so cuts land in both header widths.
    for (fbxtest::BinaryForm form : {fbxtest::BinaryForm{7400, true}, fbxtest::BinaryForm{7500, false}}) {
        std::vector<uint8_t> whole = fbxtest::writeBinary(sampleFile(), form);
        // A 7.4 record header is 13 bytes (three 32-bit fields and a name-length byte) and a 7.5
        // one is 25 (three 64-bit fields and that byte); the closing empty record is one such
        // header, and the test counts 16 bytes of footer.
        size_t footer = 16, nullRecord = form.version >= 7500 ? 25 : 13;
        ASSERT_TRUE(parses(whole));
        // Every prefix from empty up to one that ends just before the closing empty record and
        // footer must be refused; longer cuts, which drop only part of those trailing bytes, are
        // not checked.
        for (size_t length = 0; length < whole.size() - footer - nullRecord + 1; ++length) {
            std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(length));
            EXPECT_FALSE(parses(cut)) << "accepted a file cut to " << length << " bytes";
        }
    }
}

// Each case damages the 32-bit sample file at a known place.
struct Damage {
    const char* label;
    void (*apply)(std::vector<uint8_t>&);
};

// After the type code come three 32-bit fields: the count at +1, the encoding at +5 and the stored
// byte length at +9.
size_t arrayHeader(const std::vector<uint8_t>& b) { return find(b, "Vertices") + 8; }  // at the type code

// The offsets hold for the plain 7.4 form: the 27 bytes before the first record are the signature
// and version, so offset 27 is that record's end offset. A record's name is preceded by its value
// count at -9, its value-list length at -5 and its name-length byte at -1, and is followed by its
// first value's type code. A string's 32-bit length sits just before its bytes.
const Damage damages[] = {
    {"EndOffsetPastFile", [](std::vector<uint8_t>& b) { poke<uint32_t>(b, 27, 0x7fffffff); }},
    {"EndOffsetBeforeRecord", [](std::vector<uint8_t>& b) { poke<uint32_t>(b, 27, 10); }},
    // The file ends with the first record's header, whose end offset lies
    // inside that header and whose name would run past the data.
    {"EndOffsetInsideItsHeader",
     [](std::vector<uint8_t>& b) {
         b = std::vector<uint8_t>(b.begin(), b.begin() + 27 + 13);  // no spare capacity past the data
         // End offset 28 lies one byte into the 13-byte header that starts at 27.
         poke<uint32_t>(b, 27, 28);
         // The last byte left is the name-length byte, and 255 asks for more name than the file
         // holds.
         b.back() = 0xff;
     }},
    {"ValueCountForged", [](std::vector<uint8_t>& b) { poke<uint32_t>(b, find(b, "Geometry") - 9, 0xffffffff); }},
    {"ValueLengthForged", [](std::vector<uint8_t>& b) { poke<uint32_t>(b, find(b, "Geometry") - 5, 0xfffffff0); }},
    {"NameLengthForged", [](std::vector<uint8_t>& b) { b[find(b, "Geometry") - 1] = 0xff; }},
    {"UnknownValueType", [](std::vector<uint8_t>& b) { b[find(b, "Geometry") + 8] = 'Q'; }},
    {"PlainArrayCountForged", [](std::vector<uint8_t>& b) { poke<uint32_t>(b, arrayHeader(b) + 1, 0x10000000); }},
    {"ArrayLengthPastRecord", [](std::vector<uint8_t>& b) { poke<uint32_t>(b, arrayHeader(b) + 9, 0x7ffffff0); }},
    {"UnknownArrayEncoding", [](std::vector<uint8_t>& b) { poke<uint32_t>(b, arrayHeader(b) + 5, 7); }},
    {"StringLengthForged", [](std::vector<uint8_t>& b) { poke<uint32_t>(b, find(b, "Mesh") - 4, 0xffffff00); }},
};

class BinaryDamage : public ::testing::TestWithParam<Damage> {};

TEST_P(BinaryDamage, IsRefused) {
    // The damages' offsets hold only for plain 7.4, so the form is fixed; the intact file must
    // parse first so that each refusal comes from the damage.
    std::vector<uint8_t> bytes = fbxtest::writeBinary(sampleFile(), {7400, false});
    ASSERT_TRUE(parses(bytes));
    GetParam().apply(bytes);
    std::string why;
    EXPECT_FALSE(parses(bytes, &why));
    // Each refusal must also give a reason.
    EXPECT_FALSE(why.empty());
}

INSTANTIATE_TEST_SUITE_P(Fbx, BinaryDamage, ::testing::ValuesIn(damages),
                         [](const ::testing::TestParamInfo<Damage>& info) { return info.param.label; });

// A record holding one array value whose bytes are given as they stand.
std::vector<uint8_t> fileWithArray(uint32_t count, uint32_t encoding, const std::vector<uint8_t>& stored) {
    // A one-record file whose record A holds one 32-bit integer gives a known layout: the record
    // at 27, its 13-byte header, the one-byte name, then the value.
    std::vector<uint8_t> bytes = fbxtest::writeBinary({Record("A", {Value::i(0)})}, {7400, false});
    size_t record = 27;
    // An array value: type code d, then count, encoding and stored length as host-order 32-bit
    // words, then the stored bytes.
    std::vector<uint8_t> value{'d'};
    auto putU32 = [&value](uint32_t v) { value.insert(value.end(), reinterpret_cast<uint8_t*>(&v), reinterpret_cast<uint8_t*>(&v) + 4); };
    putU32(count);
    putU32(encoding);
    putU32(static_cast<uint32_t>(stored.size()));
    value.insert(value.end(), stored.begin(), stored.end());
    // Replace the record's single 'I' value (5 bytes) by the array.
    size_t valueAt = record + 13 + 1;
    bytes.erase(bytes.begin() + static_cast<long>(valueAt), bytes.begin() + static_cast<long>(valueAt + 5));
    bytes.insert(bytes.begin() + static_cast<long>(valueAt), value.begin(), value.end());
    // The end offset and the value-list length must cover the new value, or the record would end
    // mid-array; the value count stays 1.
    poke<uint32_t>(bytes, record, static_cast<uint32_t>(valueAt + value.size()));
    poke<uint32_t>(bytes, record + 8, static_cast<uint32_t>(value.size()));
    return bytes;
}

std::vector<uint8_t> deflated(const std::vector<uint8_t>& raw) {
    // compressBound leaves room for any input; compress then sets length to what it wrote, a zlib
    // stream with its header and checksum.
    uLongf length = compressBound(raw.size());
    std::vector<uint8_t> out(length);
    compress(out.data(), &length, raw.data(), raw.size());
    out.resize(length);
    return out;
}

TEST(FbxBinaryParser, ChecksCompressedArraysAgainstWhatTheirBytesCanHold) {
    // 64 zero bytes are exactly 8 doubles, so count 8 with encoding 1 matches what inflates.
    std::vector<uint8_t> eightDoubles(64, 0);
    EXPECT_TRUE(parses(fileWithArray(8, 1, deflated(eightDoubles))));
    // A count that disagrees with the inflated length either way.
    EXPECT_FALSE(parses(fileWithArray(9, 1, deflated(eightDoubles))));
    EXPECT_FALSE(parses(fileWithArray(7, 1, deflated(eightDoubles))));
    // A count no deflate stream of this size could reach is refused before
    // anything is allocated for it.
    std::string why;
    EXPECT_FALSE(parses(fileWithArray(0xffffffffu, 1, deflated(eightDoubles)), &why));
    EXPECT_NE(why.find("too large"), std::string::npos) << why;
    // Damaged stream.
    std::vector<uint8_t> broken = deflated(eightDoubles);
    broken[broken.size() / 2] ^= 0x5a;
    // The last byte belongs to the stream's Adler-32 checksum, so the stream is damaged even if
    // the middle flip still inflates.
    broken.back() ^= 0xff;
    EXPECT_FALSE(parses(fileWithArray(8, 1, broken)));
}

// Builds depth records named Level in all; the top holds no value, and each one below holds its
// index in the chain.
Record nestedRecords(int depth) {
    Record top("Level");
    Record* r = &top;
    for (int i = 1; i < depth; ++i) r = &r->add("Level", {Value::i(i)});
    return top;
}

TEST(FbxBinaryParser, LimitsNesting) {
    // kMaxDepth levels parse and kMaxDepth + 2 are refused with a reason about depth; kMaxDepth +
    // 1 is pinned neither way.
    EXPECT_TRUE(parses(fbxtest::writeBinary({nestedRecords(FbxBinaryParser::kMaxDepth)}, {7400, false})));
    std::string why;
    EXPECT_FALSE(parses(fbxtest::writeBinary({nestedRecords(FbxBinaryParser::kMaxDepth + 2)}, {7400, false}), &why));
    EXPECT_NE(why.find("deeply"), std::string::npos) << why;
}

TEST(FbxBinaryParser, NeedsTheSignature) {
    std::vector<uint8_t> bytes = fbxtest::writeBinary(sampleFile(), {7400, false});
    // Byte 3 lies inside the signature at the file's start.
    bytes[3] = 'x';
    EXPECT_FALSE(FbxBinaryParser::hasSignature(bytes.data(), bytes.size()));
    EXPECT_FALSE(parses(bytes));
}

} // namespace
