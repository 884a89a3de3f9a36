#include "fbxnumberlist.h"

#include <algorithm>

void FbxNumberList::add(const FbxValue& number) {
    if (allWhole && number.kind() == FbxValue::Integer) {
        integers.push_back(number.asInteger());
        return;
    }
    if (allWhole) {
        reals.assign(integers.begin(), integers.end());
        integers = FbxBuffer<int64_t>();
        allWhole = false;
    }
    reals.push_back(number.asReal());
}

FbxValue FbxNumberList::takeArray() {
    if (!allWhole) return FbxValue::realArray(std::move(reals));
    bool narrow = std::all_of(integers.begin(), integers.end(),
                              [](int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; });
    if (!narrow) return FbxValue::longArray(std::move(integers));
    FbxBuffer<int32_t> ints(integers.begin(), integers.end());
    integers = FbxBuffer<int64_t>();
    return FbxValue::intArray(std::move(ints));
}
