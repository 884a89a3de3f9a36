#include "fbxnumberlist.h"

#include <algorithm>

bool FbxNumberList::add(const FbxNumber& number) {
    if (allWhole && number.whole) {
        if (!budget.makeRoom(integers, 1)) return false;
        integers.push_back(number.integer);
        return true;
    }
    if (allWhole) {
        if (!budget.makeRoom(reals, integers.size() + 1)) return false;
        reals.assign(integers.begin(), integers.end());
        integers = FbxBuffer<int64_t>();
        allWhole = false;
    }
    if (!budget.makeRoom(reals, 1)) return false;
    reals.push_back(number.whole ? static_cast<double>(number.integer) : number.real);
    return true;
}

bool FbxNumberList::takeArray(FbxValue& out) {
    if (!budget.take(FbxValue::payloadBytes(FbxValue::RealArray))) return false;
    if (!allWhole) {
        out = FbxValue::realArray(std::move(reals));
        return true;
    }
    bool narrow = std::all_of(integers.begin(), integers.end(),
                              [](int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; });
    if (!narrow) {
        out = FbxValue::longArray(std::move(integers));
        return true;
    }
    FbxBuffer<int32_t> ints;
    if (!budget.makeRoom(ints, integers.size())) return false;
    ints.assign(integers.begin(), integers.end());
    integers = FbxBuffer<int64_t>();
    out = FbxValue::intArray(std::move(ints));
    return true;
}

bool FbxNumberList::appendEach(std::vector<FbxValue>& values) {
    if (!budget.makeRoom(values, size())) return false;
    for (size_t i = 0; i < size(); ++i) values.push_back(at(i));
    integers = FbxBuffer<int64_t>();
    reals = FbxBuffer<double>();
    allWhole = true;
    return true;
}

bool FbxNumberList::appendAsList(std::vector<FbxValue>& values) {
    if (size() == 0) return true;
    if (!budget.makeRoom(values, 1)) return false;
    if (size() == 1) {
        values.push_back(at(0));
        return true;
    }
    values.emplace_back(FbxValue::integer(0));
    return takeArray(values.back());
}
