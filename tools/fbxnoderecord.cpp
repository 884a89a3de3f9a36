/*
 * Builds the typed values and the record tree that the FBX writer serialises: each factory sets
 * the type code and fills the value's bytes, arrays also keep their element count, and records
 * gather values and child records in the order they are added.
 */
#include "fbxnoderecord.h"

#include <cstring>

namespace assetgen {

namespace {

// Copies the value's bytes and reverses them on big-endian hosts, so the least significant byte
// always comes first.
template <typename T>
void appendLittleEndian(std::vector<uint8_t>& out, T value) {
    uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    for (size_t i = sizeof(T); i-- > 0;)
        out.push_back(bytes[i]);
#else
    out.insert(out.end(), bytes, bytes + sizeof(T));
#endif
}

template <typename T>
FbxPropertyValue scalar(char type, T value) {
    FbxPropertyValue v;
    v.type = type;
    appendLittleEndian(v.data, value);
    return v;
}

template <typename T>
FbxPropertyValue array(char type, const std::vector<T>& values) {
    FbxPropertyValue v;
    v.type = type;
    v.arrayCount = static_cast<uint32_t>(values.size());
    for (T x : values)
        appendLittleEndian(v.data, x);
    return v;
}

} // namespace

FbxPropertyValue FbxPropertyValue::int32(int32_t v) {
    return scalar('I', v);
}

FbxPropertyValue FbxPropertyValue::int64(int64_t v) {
    return scalar('L', v);
}

FbxPropertyValue FbxPropertyValue::float64(double v) {
    return scalar('D', v);
}

FbxPropertyValue FbxPropertyValue::string(const std::string& v) {
    FbxPropertyValue value;
    value.type = 'S';
    // Raw characters with no terminator; the writer puts the length in front.
    value.data.assign(v.begin(), v.end());
    return value;
}

FbxPropertyValue FbxPropertyValue::doubles(const std::vector<double>& v) {
    return array('d', v);
}

FbxPropertyValue FbxPropertyValue::ints(const std::vector<int32_t>& v) {
    return array('i', v);
}

FbxNodeRecord& FbxNodeRecord::add(FbxPropertyValue value) {
    values_.push_back(std::move(value));
    return *this;
}

FbxNodeRecord& FbxNodeRecord::child(const std::string& name) {
    // Children live in a std::list, so this reference survives later emplace_back calls.
    children_.emplace_back(name);
    return children_.back();
}

} // namespace assetgen
