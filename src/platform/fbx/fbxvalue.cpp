#include "fbxvalue.h"

#include <climits>
#include <cmath>
#include <utility>

FbxValue FbxValue::integer(int64_t value) {
    FbxValue v;
    v.valueKind = Integer;
    v.integerValue = value;
    return v;
}

FbxValue FbxValue::real(double value) {
    FbxValue v;
    v.valueKind = Real;
    v.realValue = value;
    return v;
}

FbxValue FbxValue::string(std::string value) {
    FbxValue v;
    v.valueKind = String;
    v.text = std::move(value);
    return v;
}

FbxValue FbxValue::integerArray(std::vector<int64_t> values) {
    FbxValue v;
    v.valueKind = IntegerArray;
    v.integers = std::move(values);
    return v;
}

FbxValue FbxValue::realArray(std::vector<double> values) {
    FbxValue v;
    v.valueKind = RealArray;
    v.reals = std::move(values);
    return v;
}

int64_t FbxValue::asInteger() const {
    if (valueKind == Integer) return integerValue;
    if (valueKind == Real && std::isfinite(realValue) && std::fabs(realValue) < 9.2e18)
        return static_cast<int64_t>(realValue);
    return 0;
}

double FbxValue::asReal() const {
    if (valueKind == Real) return realValue;
    if (valueKind == Integer) return static_cast<double>(integerValue);
    return 0.0;
}

size_t FbxValue::arraySize() const {
    if (valueKind == IntegerArray) return integers.size();
    if (valueKind == RealArray) return reals.size();
    return 0;
}

std::vector<double> FbxValue::takeReals() {
    if (valueKind == RealArray) return std::move(reals);
    std::vector<double> out;
    if (valueKind == IntegerArray) {
        out.reserve(integers.size());
        for (int64_t i : integers) out.push_back(static_cast<double>(i));
    }
    return out;
}

bool FbxValue::takeInts(std::vector<int>& out) {
    out.clear();
    if (valueKind == IntegerArray) {
        out.reserve(integers.size());
        for (int64_t i : integers) {
            if (i < INT_MIN || i > INT_MAX) return false;
            out.push_back(static_cast<int>(i));
        }
        return true;
    }
    if (valueKind == RealArray) {
        out.reserve(reals.size());
        for (double r : reals) {
            if (!(r >= INT_MIN && r <= INT_MAX) || r != std::floor(r)) return false;
            out.push_back(static_cast<int>(r));
        }
        return true;
    }
    return false;
}
