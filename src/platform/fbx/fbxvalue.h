#pragma once
// One value of a record in an FBX file: a number, a string (or raw bytes), or
// an array of numbers. Binary and text files give the same values.
#include <cstdint>
#include <string>
#include <vector>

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

    Kind kind() const { return valueKind; }
    bool isNumber() const { return valueKind == Integer || valueKind == Real; }
    bool isString() const { return valueKind == String; }
    bool isArray() const { return valueKind == IntArray || valueKind == LongArray || valueKind == RealArray; }

    // A number as either type (0 for anything else).
    int64_t asInteger() const;
    double asReal() const;
    // The text of a string value ("" for anything else).
    const std::string& asString() const { return text; }

    size_t arraySize() const;
    // The array's numbers as doubles (a lone number as an array of one);
    // takes the storage when it already is one.
    FbxBuffer<double> takeReals();
    // The array's numbers as ints, taking the storage when it already is
    // one; false when one is not a whole number that fits.
    bool takeInts(FbxBuffer<int32_t>& out);

private:
    explicit FbxValue(Kind kind) : valueKind(kind), integerValue(0), realValue(0.0) {}
    template <typename Field, typename Value> static FbxValue make(Kind kind, Field FbxValue::*field, Value&& value);

    Kind valueKind;
    int64_t integerValue;
    double realValue;
    std::string text;
    FbxBuffer<int32_t> ints;
    FbxBuffer<int64_t> longs;
    FbxBuffer<double> reals;
};
