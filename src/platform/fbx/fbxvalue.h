#pragma once
// One value of a record in an FBX file: a number, a string (or raw bytes), or
// an array of numbers. Binary and text files give the same values.
//
// A record may hold millions of values, so a value takes 16 bytes: a number
// is kept in place, a string or an array behind a pointer (an empty string
// behind none).
#include <cstdint>
#include <memory>
#include <string>
#include <variant>

#include "fbxbuffer.h"

class FbxValue {
public:
    // Skipped stands for data the import never reads (byte arrays such as
    // thumbnails and audio): its place in the list is kept, its bytes are not.
    enum Kind { Integer, Real, String, IntArray, LongArray, RealArray, Skipped };

    static FbxValue integer(int64_t value);
    static FbxValue real(double value);
    static FbxValue string(std::string value);
    static FbxValue intArray(FbxBuffer<int32_t>&& values);
    static FbxValue longArray(FbxBuffer<int64_t>&& values);
    static FbxValue realArray(FbxBuffer<double>&& values);
    static FbxValue skipped();

    // The bytes a value of that kind keeps besides its own: a string's (of
    // that length) or an array's container (its elements not counted).
    static uint64_t payloadBytes(Kind kind, size_t stringLength = 0);
    // The bytes a std::string of that length asks for besides itself.
    static uint64_t textBytes(size_t length);

    Kind kind() const { return static_cast<Kind>(stored.index()); }
    bool isNumber() const { return kind() == Integer || kind() == Real; }
    bool isString() const { return kind() == String; }
    bool isArray() const { return kind() == IntArray || kind() == LongArray || kind() == RealArray; }

    // A number as either type (0 for anything else).
    int64_t asInteger() const;
    double asReal() const;
    // The text of a string value ("" for anything else).
    const std::string& asString() const;

    size_t arraySize() const;
    // The array's numbers as doubles (a lone number as an array of one);
    // takes the storage when it already is one.
    FbxBuffer<double> takeReals();
    // The array's numbers as ints, taking the storage when it already is
    // one; false when one is not a whole number that fits.
    bool takeInts(FbxBuffer<int32_t>& out);

private:
    struct Nothing {};
    // In the order of Kind.
    typedef std::variant<int64_t, double, std::unique_ptr<std::string>, std::unique_ptr<FbxBuffer<int32_t>>,
                         std::unique_ptr<FbxBuffer<int64_t>>, std::unique_ptr<FbxBuffer<double>>, Nothing>
        Storage;

    template <Kind kind, typename Value> static FbxValue make(Value&& value);
    template <Kind kind> const auto& array() const { return *std::get<kind>(stored); }

    explicit FbxValue(Storage value) : stored(std::move(value)) {}

    Storage stored;
};
