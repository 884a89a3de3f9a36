/*
 * Builds and reads the typed values of FBX records. The factory functions keep a number directly
 * in the variant, and a non-empty string or an array in a heap object behind a unique_ptr. The
 * accessors convert between kinds instead of failing, giving 0 or an empty string for a kind that
 * does not fit. takeReals and takeInts move an array out when its element type already matches and
 * convert it otherwise. payloadBytes and textBytes estimate the heap bytes a value will hold
 * before it is built.
 */
#include "fbxvalue.h"

#include <climits>
#include <cmath>
#include <utility>

static_assert(sizeof(FbxValue) <= 16, "a value stays as small as a number and its kind");

template <FbxValue::Kind kind, typename Value>
FbxValue FbxValue::make(Value&& value) {
    // Held is the pointee of that kind's unique_ptr alternative, so make<String> allocates a
    // std::string and make<RealArray> an FbxBuffer<double>.
    typedef typename std::variant_alternative_t<kind, Storage>::element_type Held;
    return FbxValue(Storage(std::in_place_index<kind>, std::make_unique<Held>(std::forward<Value>(value))));
}

FbxValue FbxValue::integer(int64_t value) { return FbxValue(Storage(std::in_place_index<Integer>, value)); }
FbxValue FbxValue::real(double value) { return FbxValue(Storage(std::in_place_index<Real>, value)); }

FbxValue FbxValue::string(std::string value) {
    // An empty string allocates nothing; asString turns the null pointer back into an empty
    // string.
    if (value.empty()) return FbxValue(Storage(std::in_place_index<String>, nullptr));
    return make<String>(std::move(value));
}

FbxValue FbxValue::intArray(FbxBuffer<int32_t>&& values) { return make<IntArray>(std::move(values)); }
FbxValue FbxValue::longArray(FbxBuffer<int64_t>&& values) { return make<LongArray>(std::move(values)); }
FbxValue FbxValue::realArray(FbxBuffer<double>&& values) { return make<RealArray>(std::move(values)); }
FbxValue FbxValue::skipped() { return FbxValue(Storage(std::in_place_index<Skipped>, Nothing())); }

uint64_t FbxValue::payloadBytes(Kind kind, size_t stringLength) {
    // Example: if an empty std::string reports capacity 15, a 20-character string costs the object
    // plus 21 bytes of text, while a 10-character one costs only the object.
    if (kind == String) return stringLength == 0 ? 0 : sizeof(std::string) + textBytes(stringLength);
    if (kind == IntArray || kind == LongArray || kind == RealArray) return sizeof(FbxBuffer<double>);
    return 0;
}

// Short strings sit within the string object itself.
uint64_t FbxValue::textBytes(size_t length) { return length > std::string().capacity() ? length + 1 : 0; }

int64_t FbxValue::asInteger() const {
    if (kind() == Integer) return std::get<Integer>(stored);
    const double realValue = kind() == Real ? std::get<Real>(stored) : 0.0;
    // 9.2e18 stays below the largest int64_t (about 9.22e18), so the cast is defined; NaN,
    // infinities and larger magnitudes give 0, as do non-numbers, whose realValue is 0.0.
    if (std::isfinite(realValue) && std::fabs(realValue) < 9.2e18) return static_cast<int64_t>(realValue);
    return 0;
}

double FbxValue::asReal() const {
    if (kind() == Real) return std::get<Real>(stored);
    if (kind() == Integer) return static_cast<double>(std::get<Integer>(stored));
    return 0.0;
}

const std::string& FbxValue::asString() const {
    static const std::string none;
    const std::string* text = kind() == String ? std::get<String>(stored).get() : nullptr;
    return text ? *text : none;
}

size_t FbxValue::arraySize() const {
    switch (kind()) {
    case IntArray: return array<IntArray>().size();
    case LongArray: return array<LongArray>().size();
    case RealArray: return array<RealArray>().size();
    default: return 0;
    }
}

FbxBuffer<double> FbxValue::takeReals() {
    FbxBuffer<double> out;
    switch (kind()) {
    // The buffer is moved out rather than copied; int and long arrays are copied and widened
    // below, leaving their storage in place.
    case RealArray: return std::move(*std::get<RealArray>(stored));
    case IntArray: out.assign(array<IntArray>().begin(), array<IntArray>().end()); break;
    case LongArray: out.assign(array<LongArray>().begin(), array<LongArray>().end()); break;
    case Integer: case Real: out.assign(1, asReal()); break;
    default: break;
    }
    return out;
}

bool FbxValue::takeInts(FbxBuffer<int32_t>& out) {
    out.clear();
    switch (kind()) {
    case IntArray:
        out = std::move(*std::get<IntArray>(stored));
        return true;
    case LongArray:
        out.reserve(array<LongArray>().size());
        for (int64_t i : array<LongArray>()) {
            // Stops at the first element out of range; out then keeps the elements converted
            // before it.
            if (i < INT_MIN || i > INT_MAX) return false;
            out.push_back(static_cast<int32_t>(i));
        }
        return true;
    case RealArray:
        out.reserve(array<RealArray>().size());
        for (double r : array<RealArray>()) {
            // The test is negated so that NaN fails too. Example: {1.0, 2.5} pushes 1, then 2.5 is
            // not whole, so false is returned with out holding {1}.
            if (!(r >= INT_MIN && r <= INT_MAX) || r != std::floor(r)) return false;
            out.push_back(static_cast<int32_t>(r));
        }
        return true;
    case Integer: {
        const int64_t value = std::get<Integer>(stored);
        if (value < INT_MIN || value > INT_MAX) return false;
        out.assign(1, static_cast<int32_t>(value));
        return true;
    }
    default:
        return false;
    }
}
