#include "fbxbinaryparser.h"

#include "fbxarrayinflater.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

// Files are little-endian, as is every machine this game runs on, so their
// numbers are copied straight from the file's bytes; a big-endian file's have
// their bytes turned around.
static_assert(sizeof(double) == 8 && sizeof(float) == 4, "FBX numbers are IEEE 754");

namespace {

const char kName[] = "Kaydara FBX Binary";
// After the name: two spaces, a zero byte and 0x1A, then the byte-order
// flag (0 little-endian, 1 big-endian) and the version.
const uint8_t kNameEnd[] = {' ', ' ', 0, 0x1A};
const size_t kByteOrderAt = 22, kVersionAt = 23;
// From 7.0 on lists are arrays; 6.x writes them as runs of scalar values.
const uint32_t kFirstArrayVersion = 7000;

template <typename Kept, typename Stored>
FbxBuffer<Kept> widen(const FbxBuffer<Stored>& stored) {
    FbxBuffer<Kept> out(stored.size());
    for (size_t i = 0; i < stored.size(); ++i) out[i] = static_cast<Kept>(stored[i]);
    return out;
}

} // namespace

bool FbxBinaryParser::hasSignature(const uint8_t* bytes, size_t length) {
    return length >= kHeaderSize && std::memcmp(bytes, kName, sizeof(kName) - 1) == 0;
}

uint32_t FbxBinaryParser::versionOf(const uint8_t* bytes, size_t length) {
    if (!hasSignature(bytes, length) || bytes[kByteOrderAt] > 1) return 0;
    uint8_t raw[4];
    std::memcpy(raw, bytes + kVersionAt, 4);
    if (bytes[kByteOrderAt] == 1) std::reverse(raw, raw + 4);
    uint32_t version;
    std::memcpy(&version, raw, 4);
    return version;
}

bool FbxBinaryParser::fail(const std::string& reason) {
    if (message.empty()) message = reason;
    return false;
}

template <typename T>
bool FbxBinaryParser::readNumber(size_t& pos, size_t end, T& out) {
    if (end - pos < sizeof(T)) return fail("value runs past its record");
    uint8_t raw[sizeof(T)];
    std::memcpy(raw, data + pos, sizeof(T));
    if (bigEndian) std::reverse(raw, raw + sizeof(T));
    std::memcpy(&out, raw, sizeof(T));
    pos += sizeof(T);
    return true;
}

bool FbxBinaryParser::takeBudget(uint64_t bytes, FbxImportBudget::Kind kind) {
    return budget->take(bytes, kind) || overBudget();
}

bool FbxBinaryParser::overBudget() { return fail(budget->refusal()); }

bool FbxBinaryParser::parse(const uint8_t* bytes, size_t length, FbxRecord& root) {
    data = bytes;
    size = length;
    message.clear();
    root = FbxRecord();
    if (!hasSignature(bytes, length)) return fail("no binary FBX signature");
    // A file copied as text has its zero bytes changed, and nothing after
    // the header can be trusted then.
    if (std::memcmp(bytes + sizeof(kName) - 1, kNameEnd, sizeof(kNameEnd)) != 0 || bytes[kByteOrderAt] > 1)
        return fail("binary FBX header is damaged");
    bigEndian = bytes[kByteOrderAt] == 1;
    fileVersion = versionOf(bytes, length);
    wideHeaders = fileVersion >= 7500;
    listsAsRuns = fileVersion < kFirstArrayVersion;
    inflater = FbxArrayInflater();
    queuedInFileOrder.clear();
    size_t pos = kHeaderSize;
    if (!readRecordList(pos, size, 0, std::string(), root.children)) return false;
    // Large zlib arrays were only queued while the records were read.
    if (!inflater.inflateQueued()) return fail("compressed array data is corrupt");
    for (const ElementRun& run : queuedInFileOrder) toHostOrder(run.bytes, run.count, run.size);
    queuedInFileOrder.clear();
    return true;
}

void FbxBinaryParser::toHostOrder(uint8_t* bytes, size_t count, size_t elementSize) const {
    if (!bigEndian || elementSize < 2) return;
    for (size_t i = 0; i < count; ++i) std::reverse(bytes + i * elementSize, bytes + (i + 1) * elementSize);
}

// A list ends with a record whose end offset is zero (the rest of that
// null record is not looked at, as other readers do not), or, for a child
// list, with its parent; a child list closed before its parent's end leaves
// the bytes after it unread. The top-level list must end with a null record,
// or the file is truncated.
bool FbxBinaryParser::readRecordList(size_t& pos, size_t end, int depth, const std::string& parentName,
                                     std::vector<FbxRecord>& out) {
    if (depth > kMaxDepth) return fail("records nested too deeply");
    const bool topLevel = depth == 0;
    if (!budget->makeRoom(out, countKept(pos, end, depth, parentName), FbxImportBudget::Records)) return overBudget();
    for (;;) {
        if (!topLevel && end - pos < headerSize()) return true;
        size_t start = pos;
        RecordHeader header;
        if (!readHeader(pos, end, header)) return false;
        if (header.endOffset == 0) return true;
        if (header.endOffset > end || header.endOffset < pos) return fail("record end offset out of place");
        const size_t recordEnd = static_cast<size_t>(header.endOffset);
        if (recordEnd - pos < header.nameLength) return fail("record name runs past the record");
        std::string name(reinterpret_cast<const char*>(data + pos), header.nameLength);
        pos += header.nameLength;
        if (filter == nullptr || filter(depth, parentName, name)) {
            FbxRecord* record = FbxRecord::append(out, std::move(name), *budget);
            if (record == nullptr) return overBudget();
            if (!readRecord(pos, recordEnd, depth, header, *record)) return false;
        }
        pos = recordEnd;
        if (pos <= start) return fail("record does not advance");
    }
}

// The records of a list that the filter keeps, counted by hopping from one
// header to the next, so that the list is made once at its size (grown one
// by one, it would count its buffers up to four times over). A header out
// of place ends the count; reading the list then reports it.
size_t FbxBinaryParser::countKept(size_t pos, size_t end, int depth, const std::string& parentName) {
    size_t kept = 0;
    for (;;) {
        RecordHeader header;
        if (end - pos < headerSize() || !readHeader(pos, end, header)) break;
        // An end before the header's own end would wrap the room left for the name.
        if (header.endOffset == 0 || header.endOffset > end || header.endOffset < pos ||
            header.endOffset - pos < header.nameLength)
            break;
        const std::string name(reinterpret_cast<const char*>(data + pos), header.nameLength);
        if (filter == nullptr || filter(depth, parentName, name)) ++kept;
        pos = static_cast<size_t>(header.endOffset);
    }
    return kept;
}

bool FbxBinaryParser::readHeader(size_t& pos, size_t end, RecordHeader& header) {
    if (wideHeaders) {
        if (!readNumber(pos, end, header.endOffset) || !readNumber(pos, end, header.valueCount) ||
            !readNumber(pos, end, header.valueBytes))
            return fail("record header runs past the data");
    } else {
        uint32_t endOffset, valueCount, valueBytes;
        if (!readNumber(pos, end, endOffset) || !readNumber(pos, end, valueCount) ||
            !readNumber(pos, end, valueBytes))
            return fail("record header runs past the data");
        header.endOffset = endOffset;
        header.valueCount = valueCount;
        header.valueBytes = valueBytes;
    }
    return readNumber(pos, end, header.nameLength);
}

// The values and children of a record whose name has been read.
bool FbxBinaryParser::readRecord(size_t& pos, size_t recordEnd, int depth, const RecordHeader& header,
                                 FbxRecord& out) {
    if (recordEnd - pos < header.valueBytes) return fail("record values run past the record");
    size_t valuesEnd = pos + static_cast<size_t>(header.valueBytes);
    // Each value takes at least two bytes, which bounds a forged count.
    if (header.valueCount > header.valueBytes / 2) return fail("record value count too large");
    // A 6.x list is gathered as numbers, not kept as one value each, as
    // long as nothing but numbers comes.
    const size_t valueCount = static_cast<size_t>(header.valueCount);
    FbxNumberList numbers(*budget);
    bool onlyNumbers = listsAsRuns;
    if (!(onlyNumbers ? numbers.reserve(valueCount) : budget->makeRoom(out.values, valueCount, FbxImportBudget::Records)))
        return overBudget();
    for (size_t i = 0; i < valueCount; ++i) {
        if (onlyNumbers && pos < valuesEnd && isNumberType(data[pos])) {
            FbxNumber number;
            if (!readNumberValue(pos, valuesEnd, number)) return false;
            if (!numbers.add(number)) return overBudget();
            continue;
        }
        // The run's numbers and every value still to come are each a value of their own.
        if (onlyNumbers &&
            !(budget->makeRoom(out.values, numbers.size() + (valueCount - i), FbxImportBudget::Records) &&
              numbers.appendEach(out.values)))
            return overBudget();
        onlyNumbers = false;
        out.values.push_back(FbxValue::integer(0));
        if (!readValue(pos, valuesEnd, out.values.back())) return false;
    }
    if (onlyNumbers && !numbers.appendAsList(out.values)) return overBudget();
    if (pos != valuesEnd) return fail("record values do not fill their length");
    if (pos < recordEnd && !readRecordList(pos, recordEnd, depth + 1, out.name, out.children)) return false;
    return true;
}

bool FbxBinaryParser::isNumberType(uint8_t type) {
    switch (type) {
    case 'Y': case 'C': case 'I': case 'L': case 'F': case 'D': return true;
    default: return false;
    }
}

bool FbxBinaryParser::readNumberValue(size_t& pos, size_t end, FbxNumber& out) {
    char type;
    if (!readNumber(pos, end, type)) return false;
    out.whole = type != 'F' && type != 'D';
    switch (type) {
    case 'Y': { int16_t v; if (!readNumber(pos, end, v)) return false; out.integer = v; return true; }
    case 'C': { uint8_t v; if (!readNumber(pos, end, v)) return false; out.integer = v != 0; return true; }
    case 'I': { int32_t v; if (!readNumber(pos, end, v)) return false; out.integer = v; return true; }
    case 'L': { int64_t v; if (!readNumber(pos, end, v)) return false; out.integer = v; return true; }
    case 'F': { float v; if (!readNumber(pos, end, v)) return false; out.real = v; return true; }
    case 'D': { double v; if (!readNumber(pos, end, v)) return false; out.real = v; return true; }
    default: return fail("unknown value type");
    }
}

bool FbxBinaryParser::readValue(size_t& pos, size_t end, FbxValue& out) {
    if (pos < end && isNumberType(data[pos])) {
        FbxNumber number;
        if (!readNumberValue(pos, end, number)) return false;
        out = number.toValue();
        return true;
    }
    char type;
    if (!readNumber(pos, end, type)) return false;
    switch (type) {
    case 'S':
    case 'R': {
        uint32_t length;
        if (!readNumber(pos, end, length)) return false;
        if (end - pos < length) return fail("string runs past its record");
        if (!takeBudget(FbxValue::payloadBytes(FbxValue::String, length), FbxImportBudget::Strings)) return false;
        out = FbxValue::string(std::string(reinterpret_cast<const char*>(data + pos), length));
        pos += length;
        return true;
    }
    case 'f': case 'd': case 'l': case 'i': case 'b':
        return readArray(type, pos, end, out);
    case 'c':
        return skipByteArray(pos, end, out);
    default:
        return fail("unknown value type");
    }
}

// Byte arrays hold thumbnails, audio and the like, which the import never
// reads: their bytes are passed over, neither inflated nor kept.
bool FbxBinaryParser::skipByteArray(size_t& pos, size_t end, FbxValue& out) {
    ArrayHeader header;
    if (!readArrayHeader(pos, end, header)) return false;
    out = FbxValue::skipped();
    return true;
}

bool FbxBinaryParser::readArrayHeader(size_t& pos, size_t end, ArrayHeader& header) {
    if (!readNumber(pos, end, header.elementCount) || !readNumber(pos, end, header.encoding) ||
        !readNumber(pos, end, header.storedLength))
        return false;
    if (end - pos < header.storedLength) return fail("array runs past its record");
    header.stored = data + pos;
    pos += header.storedLength;
    return true;
}

template <typename T>
bool FbxBinaryParser::readElements(size_t& pos, size_t end, FbxBuffer<T>& out, bool mayQueue) {
    ArrayHeader header;
    if (!readArrayHeader(pos, end, header)) return false;
    const uint32_t elementCount = header.elementCount, storedLength = header.storedLength;
    const uint8_t* stored = header.stored;
    uint64_t rawLength = uint64_t(elementCount) * sizeof(T);
    if (header.encoding == 0) {
        if (rawLength != storedLength) return fail("array length does not match its count");
        if (!takeBudget(rawLength, FbxImportBudget::Arrays)) return false;
        out.resize(elementCount);
        if (rawLength > 0) std::memcpy(out.data(), stored, rawLength);
        toHostOrder(reinterpret_cast<uint8_t*>(out.data()), elementCount, sizeof(T));
        return true;
    }
    if (header.encoding != 1) return fail("unknown array encoding");
    if (rawLength > kMaxInflateRatio * storedLength + 64 || rawLength > kMaxArrayBytes)
        return fail("compressed array count too large for its data");
    if (!takeBudget(rawLength, FbxImportBudget::Arrays)) return false;
    out.resize(elementCount);
    if (rawLength == 0) return true;
    uint8_t* target = reinterpret_cast<uint8_t*>(out.data());
    const size_t queuedBefore = inflater.queuedCount();
    bool sound = mayQueue ? inflater.inflateOrQueue(stored, storedLength, target, rawLength)
                          : FbxArrayInflater::inflateExactly(stored, storedLength, target, rawLength);
    if (!sound) return fail("compressed array data is corrupt");
    // A zlib stream is bytes; the numbers it holds are in the file's order.
    if (inflater.queuedCount() == queuedBefore)
        toHostOrder(target, elementCount, sizeof(T));
    else if (bigEndian)
        queuedInFileOrder.push_back(ElementRun{target, elementCount, sizeof(T)});
    return true;
}

// Reads an array stored as Stored and keeps it as Kept, made into a value by `make`.
template <typename Stored, typename Kept>
bool FbxBinaryParser::readArrayAs(size_t& pos, size_t end, FbxValue& out, FbxValue (*make)(FbxBuffer<Kept>&&)) {
    // An array kept as stored may be inflated later, straight into the
    // buffer the value takes over; one to be widened is needed at once.
    const bool keptAsStored = std::is_same<Stored, Kept>::value;
    if (!takeBudget(FbxValue::payloadBytes(FbxValue::RealArray), FbxImportBudget::Arrays)) return false;
    FbxBuffer<Stored> values;
    if (!readElements(pos, end, values, keptAsStored)) return false;
    if constexpr (std::is_same<Stored, Kept>::value)
        out = make(std::move(values));
    else if (takeBudget(uint64_t(values.size()) * sizeof(Kept), FbxImportBudget::Arrays))
        out = make(widen<Kept>(values));
    else
        return false;
    return true;
}

bool FbxBinaryParser::readArray(char type, size_t& pos, size_t end, FbxValue& out) {
    switch (type) {
    case 'd': return readArrayAs<double, double>(pos, end, out, FbxValue::realArray);
    case 'f': return readArrayAs<float, double>(pos, end, out, FbxValue::realArray);
    case 'l': return readArrayAs<int64_t, int64_t>(pos, end, out, FbxValue::longArray);
    case 'i': return readArrayAs<int32_t, int32_t>(pos, end, out, FbxValue::intArray);
    default: return readArrayAs<uint8_t, int32_t>(pos, end, out, FbxValue::intArray);  // 'b', booleans
    }
}
