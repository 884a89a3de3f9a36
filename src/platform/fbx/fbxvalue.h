#pragma once
// One value of a record in an FBX file: a number, a string (or raw bytes), or
// an array of numbers. Binary and text files give the same values.
#include <cstdint>
#include <string>
#include <vector>

class FbxValue {
public:
    enum Kind { Integer, Real, String, IntegerArray, RealArray };

    static FbxValue integer(int64_t value);
    static FbxValue real(double value);
    static FbxValue string(std::string value);
    static FbxValue integerArray(std::vector<int64_t> values);
    static FbxValue realArray(std::vector<double> values);

    Kind kind() const { return valueKind; }
    bool isNumber() const { return valueKind == Integer || valueKind == Real; }
    bool isString() const { return valueKind == String; }
    bool isArray() const { return valueKind == IntegerArray || valueKind == RealArray; }

    // A number as either type (0 for anything else).
    int64_t asInteger() const;
    double asReal() const;
    // The text of a string value ("" for anything else).
    const std::string& asString() const { return text; }

    size_t arraySize() const;
    // The array's numbers as doubles; takes the storage when it already is one.
    std::vector<double> takeReals();
    // The array's numbers as ints; false when one is not a whole number that fits.
    bool takeInts(std::vector<int>& out);

private:
    FbxValue() : valueKind(Integer), integerValue(0), realValue(0.0) {}

    Kind valueKind;
    int64_t integerValue;
    double realValue;
    std::string text;
    std::vector<int64_t> integers;
    std::vector<double> reals;
};
