/*
 * Gathers numbers into the buffer for the current width: add widens ints to longs when a whole
 * number passes 32 bits, and any width to reals at the first number that is not whole. widen moves
 * the numbers so far across and frees the old buffer. takeArray, appendEach and appendAsList hand
 * the numbers over and set the width back to Ints, so the list can gather again.
 */
#include "fbxnumberlist.h"

template <typename From, typename To>
bool FbxNumberList::widen(FbxBuffer<From>& from, FbxBuffer<To>& wider, Width to) {
    // The extra slot is for the number being added; three ints then 5000000000 asks room for four
    // longs.
    if (!budget.makeRoom(wider, from.size() + 1, FbxImportBudget::Arrays)) return false;
    wider.assign(from.begin(), from.end());
    from = FbxBuffer<From>();
    width = to;
    return true;
}

bool FbxNumberList::add(const FbxNumber& number) {
    // A real number first moves any ints or longs gathered so far into reals.
    if (!number.whole && width != Reals && !(width == Ints ? widen(ints, reals, Reals) : widen(longs, reals, Reals)))
        return false;
    if (width == Reals) {
        if (!budget.makeRoom(reals, 1, FbxImportBudget::Arrays)) return false;
        // Once the width is Reals, a whole number is kept as its double value.
        reals.push_back(number.whole ? static_cast<double>(number.integer) : number.real);
        return true;
    }
    const bool fits = number.integer >= INT32_MIN && number.integer <= INT32_MAX;
    // An int list meeting a number beyond 32 bits becomes Longs and takes the Longs branch just
    // below.
    if (width == Ints && !fits && !widen(ints, longs, Longs)) return false;
    if (width == Longs) {
        if (!budget.makeRoom(longs, 1, FbxImportBudget::Arrays)) return false;
        longs.push_back(number.integer);
        return true;
    }
    if (!budget.makeRoom(ints, 1, FbxImportBudget::Arrays)) return false;
    ints.push_back(static_cast<int32_t>(number.integer));
    return true;
}

size_t FbxNumberList::size() const {
    switch (width) {
    case Ints: return ints.size();
    case Longs: return longs.size();
    default: return reals.size();
    }
}

FbxValue FbxNumberList::at(size_t i) const {
    switch (width) {
    case Ints: return FbxValue::integer(ints[i]);
    case Longs: return FbxValue::integer(longs[i]);
    default: return FbxValue::real(reals[i]);
    }
}

bool FbxNumberList::takeArray(FbxValue& out) {
    // The payload is counted by the RealArray kind whichever of the three arrays is made.
    if (!budget.take(FbxValue::payloadBytes(FbxValue::RealArray), FbxImportBudget::Arrays)) return false;
    switch (width) {
    case Ints: out = FbxValue::intArray(std::move(ints)); break;
    case Longs: out = FbxValue::longArray(std::move(longs)); break;
    default: out = FbxValue::realArray(std::move(reals)); break;
    }
    width = Ints;
    return true;
}

bool FbxNumberList::appendEach(std::vector<FbxValue>& values) {
    // Room for every number is counted before any is appended.
    if (!budget.makeRoom(values, size(), FbxImportBudget::Records)) return false;
    for (size_t i = 0; i < size(); ++i) values.push_back(at(i));
    ints = FbxBuffer<int32_t>();
    longs = FbxBuffer<int64_t>();
    reals = FbxBuffer<double>();
    width = Ints;
    return true;
}

bool FbxNumberList::appendAsList(std::vector<FbxValue>& values) {
    if (size() == 0) return true;
    if (!budget.makeRoom(values, 1, FbxImportBudget::Records)) return false;
    if (size() == 1) {
        values.push_back(at(0));
        return true;
    }
    // A slot that takeArray then fills with the array.
    values.emplace_back(FbxValue::integer(0));
    return takeArray(values.back());
}
