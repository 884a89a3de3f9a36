#pragma once
// The numbers of an array value as plain vectors, for comparisons in tests.
#include <gtest/gtest.h>

#include <vector>

#include "fbxvalue.h"

inline std::vector<double> realsOf(FbxValue& value) {
    FbxBuffer<double> reals = value.takeReals();
    return std::vector<double>(reals.begin(), reals.end());
}

inline std::vector<int> intsOf(FbxValue& value) {
    FbxBuffer<int> ints;
    EXPECT_TRUE(value.takeInts(ints));
    return std::vector<int>(ints.begin(), ints.end());
}
