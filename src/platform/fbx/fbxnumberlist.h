#pragma once
// Numbers gathered one by one into a single array value (a text file's
// comma list, a binary 6.x file's run of scalar values): as ints while they
// all fit 32 bits, as binary files keep indices, longs while they are all
// whole, doubles from the first that is not. Every buffer the list asks for
// is counted against the import's budget first; a call that finds no room
// returns false and the parse ends with the budget's refusal.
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

    bool reserve(size_t count) { return budget.makeRoom(ints, count, FbxImportBudget::Arrays); }
    bool add(const FbxNumber& number);
    size_t size() const;
    // Number i as a value of its own.
    FbxValue at(size_t i) const;
    // The numbers as one array value: ints, longs or doubles as gathered.
    bool takeArray(FbxValue& out);
    // Appends the numbers to a record's values each as a value of its own
    // (when other values follow them), or as the list they are: nothing for
    // none, one number alone, an array for several. Either leaves the list
    // empty.
    bool appendEach(std::vector<FbxValue>& values);
    bool appendAsList(std::vector<FbxValue>& values);

private:
    enum Width { Ints, Longs, Reals };

    // Moves the numbers so far into `wider`, counting its buffer first.
    template <typename From, typename To> bool widen(FbxBuffer<From>& from, FbxBuffer<To>& wider, Width width);

    FbxImportBudget& budget;
    Width width = Ints;
    FbxBuffer<int32_t> ints;
    FbxBuffer<int64_t> longs;
    FbxBuffer<double> reals;
};
