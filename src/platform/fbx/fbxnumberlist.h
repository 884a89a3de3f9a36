#pragma once
// Numbers gathered one by one into a single array value (a text file's
// comma list, a binary 6.x file's run of scalar values): whole numbers while
// they all are, doubles from the first that is not. Every buffer the list
// asks for is counted against the import's budget first; a call that finds
// no room returns false and the parse ends with the budget's refusal.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fbxbuffer.h"
#include "fbximportbudget.h"
#include "fbxvalue.h"

// One number of a text file: whole (and then kept exactly) or real.
struct FbxNumber {
    bool whole = true;
    int64_t integer = 0;
    double real = 0.0;
    FbxValue toValue() const { return whole ? FbxValue::integer(integer) : FbxValue::real(real); }
};

class FbxNumberList {
public:
    explicit FbxNumberList(FbxImportBudget& importBudget) : budget(importBudget) {}

    bool reserve(size_t count) { return budget.makeRoom(integers, count); }
    bool add(const FbxNumber& number);
    size_t size() const { return allWhole ? integers.size() : reals.size(); }
    // Number i as a value of its own.
    FbxValue at(size_t i) const {
        return allWhole ? FbxValue::integer(integers[i]) : FbxValue::real(reals[i]);
    }
    // Whole numbers that all fit 32 bits become ints, as binary files keep
    // indices; other whole numbers longs; anything else doubles.
    bool takeArray(FbxValue& out);
    // Appends the numbers to a record's values each as a value of its own
    // (when other values follow them), or as the list they are: nothing for
    // none, one number alone, an array for several. Either leaves the list
    // empty.
    bool appendEach(std::vector<FbxValue>& values);
    bool appendAsList(std::vector<FbxValue>& values);

private:
    FbxImportBudget& budget;
    FbxBuffer<int64_t> integers;
    FbxBuffer<double> reals;
    bool allWhole = true;
};
