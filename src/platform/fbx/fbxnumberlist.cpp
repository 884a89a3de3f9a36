#include "fbxnumberlist.h"

#include <algorithm>

void FbxNumberList::add(const FbxNumber& number) {
    if (allWhole && number.whole) {
        integers.push_back(number.integer);
        return;
    }
    if (allWhole) {
        reals.reserve(integers.capacity());
        reals.assign(integers.begin(), integers.end());
        integers = FbxBuffer<int64_t>();
        allWhole = false;
    }
    reals.push_back(number.whole ? static_cast<double>(number.integer) : number.real);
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

void FbxNumberList::appendEach(std::vector<FbxValue>& values) const {
    for (size_t i = 0; i < size(); ++i) values.push_back(at(i));
}

void FbxNumberList::appendAsList(std::vector<FbxValue>& values) {
    if (size() == 1) values.push_back(at(0));
    if (size() > 1) values.push_back(takeArray());
}
