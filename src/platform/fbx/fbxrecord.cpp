/*
 * Keeps a parsed record's name, values and children; append counts a record's memory against the
 * budget before adding it, and the lookups scan linearly.
 */
#include "fbxrecord.h"

#include <cstring>

// The returned pointer points into `list` and lasts only until the vector next grows.
FbxRecord* FbxRecord::append(std::vector<FbxRecord>& list, std::string name, FbxImportBudget& budget) {
    if (!budget.makeRoom(list, 1, FbxImportBudget::Records) ||
        !budget.take(FbxValue::textBytes(name.size()), FbxImportBudget::Records))
        return nullptr;
    list.emplace_back();
    list.back().name = std::move(name);
    return &list.back();
}

FbxRecord* FbxRecord::child(const char* childName) {
    for (FbxRecord& c : children)
        if (c.name == childName) return &c;
    return nullptr;
}

const FbxRecord* FbxRecord::child(const char* childName) const {
    for (const FbxRecord& c : children)
        if (c.name == childName) return &c;
    return nullptr;
}

FbxValue* FbxRecord::value(size_t index) { return index < values.size() ? &values[index] : nullptr; }

const FbxValue* FbxRecord::value(size_t index) const {
    return index < values.size() ? &values[index] : nullptr;
}

// A missing child, a child without values or a first value that is not a string all give "".
std::string FbxRecord::childString(const char* childName) const {
    const FbxRecord* c = child(childName);
    const FbxValue* v = c ? c->value(0) : nullptr;
    return (v && v->isString()) ? v->asString() : std::string();
}
