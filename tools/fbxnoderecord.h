#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <utility>
#include <vector>

namespace assetgen {

// One typed value of an FBX record, already in its little-endian binary form.
struct FbxPropertyValue {
    char type = 'I';                // FBX type code: I L D S, or d i for arrays
    std::vector<uint8_t> data;      // scalar bytes, string bytes, or array elements
    uint32_t arrayCount = 0;        // elements of an array value

    static FbxPropertyValue int32(int32_t v);
    static FbxPropertyValue int64(int64_t v);
    static FbxPropertyValue float64(double v);
    static FbxPropertyValue string(const std::string& v);
    static FbxPropertyValue doubles(const std::vector<double>& v);
    static FbxPropertyValue ints(const std::vector<int32_t>& v);

    bool isArray() const { return type == 'd' || type == 'i'; }
};

// A node of the FBX record tree: a name, its values and its child records.
class FbxNodeRecord {
public:
    explicit FbxNodeRecord(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    const std::vector<FbxPropertyValue>& values() const { return values_; }
    const std::list<FbxNodeRecord>& children() const { return children_; }

    // Appends a value; returns this record for chaining.
    FbxNodeRecord& add(FbxPropertyValue value);
    FbxNodeRecord& add(int32_t v) { return add(FbxPropertyValue::int32(v)); }
    FbxNodeRecord& add(int64_t v) { return add(FbxPropertyValue::int64(v)); }
    FbxNodeRecord& add(double v) { return add(FbxPropertyValue::float64(v)); }
    FbxNodeRecord& add(const std::string& v) { return add(FbxPropertyValue::string(v)); }
    FbxNodeRecord& add(const char* v) { return add(FbxPropertyValue::string(v)); }

    // Appends a child record and returns it; the reference stays valid while
    // more children are added.
    FbxNodeRecord& child(const std::string& name);
    // Appends a finished record as a child.
    void append(FbxNodeRecord record) { children_.push_back(std::move(record)); }

private:
    std::string name_;
    std::vector<FbxPropertyValue> values_;
    std::list<FbxNodeRecord> children_;
};

} // namespace assetgen
