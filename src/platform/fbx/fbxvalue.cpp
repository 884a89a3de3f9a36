#include "fbxvalue.h"

#include <climits>
#include <cmath>
#include <utility>

template <typename Field, typename Value>
FbxValue FbxValue::make(Kind kind, Field FbxValue::*field, Value&& value) {
    FbxValue v(kind);
    v.*field = std::forward<Value>(value);
    return v;
}

FbxValue FbxValue::integer(int64_t value) { return make(Integer, &FbxValue::integerValue, value); }
FbxValue FbxValue::real(double value) { return make(Real, &FbxValue::realValue, value); }
FbxValue FbxValue::string(std::string value) { return make(String, &FbxValue::text, std::move(value)); }
FbxValue FbxValue::intArray(FbxBuffer<int32_t>&& values) { return make(IntArray, &FbxValue::ints, std::move(values)); }
FbxValue FbxValue::longArray(FbxBuffer<int64_t>&& values) { return make(LongArray, &FbxValue::longs, std::move(values)); }
FbxValue FbxValue::realArray(FbxBuffer<double>&& values) { return make(RealArray, &FbxValue::reals, std::move(values)); }
FbxValue FbxValue::skipped() { return FbxValue(Skipped); }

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
    switch (valueKind) {
    case IntArray: return ints.size();
    case LongArray: return longs.size();
    case RealArray: return reals.size();
    default: return 0;
    }
}

FbxBuffer<double> FbxValue::takeReals() {
    if (valueKind == RealArray) return std::move(reals);
    FbxBuffer<double> out;
    if (valueKind == IntArray) out.assign(ints.begin(), ints.end());
    if (valueKind == LongArray) out.assign(longs.begin(), longs.end());
    if (isNumber()) out.assign(1, asReal());
    return out;
}

bool FbxValue::takeInts(FbxBuffer<int32_t>& out) {
    out.clear();
    if (valueKind == IntArray) {
        out = std::move(ints);
        return true;
    }
    if (valueKind == LongArray) {
        out.reserve(longs.size());
        for (int64_t i : longs) {
            if (i < INT_MIN || i > INT_MAX) return false;
            out.push_back(static_cast<int32_t>(i));
        }
        return true;
    }
    if (valueKind == RealArray) {
        out.reserve(reals.size());
        for (double r : reals) {
            if (!(r >= INT_MIN && r <= INT_MAX) || r != std::floor(r)) return false;
            out.push_back(static_cast<int32_t>(r));
        }
        return true;
    }
    if (valueKind == Integer && integerValue >= INT_MIN && integerValue <= INT_MAX) {
        out.assign(1, static_cast<int32_t>(integerValue));
        return true;
    }
    return false;
}
