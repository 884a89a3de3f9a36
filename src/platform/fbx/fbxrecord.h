#pragma once
// A record of an FBX file: a name, its values and its child records. The
// whole file is read into a tree of these before the scene is built.
#include <string>
#include <vector>

#include "fbximportbudget.h"
#include "fbxvalue.h"

// Decides, by a record's depth (0 for the top level), its parent's name and
// its own name, whether the reader keeps it; a record it does not keep is
// passed over whole, unread.
typedef bool (*FbxRecordFilter)(int depth, const std::string& parentName, const std::string& name);

class FbxRecord {
public:
    std::string name;
    std::vector<FbxValue> values;
    std::vector<FbxRecord> children;

    // Appends a record of that name to `list`, its memory counted against
    // the budget first; null when the budget has no room for it.
    static FbxRecord* append(std::vector<FbxRecord>& list, std::string name, FbxImportBudget& budget);

    // The first child of that name, or null.
    FbxRecord* child(const char* childName);
    const FbxRecord* child(const char* childName) const;
    // The value at the index, or null when the record has fewer values.
    FbxValue* value(size_t index);
    const FbxValue* value(size_t index) const;
    // The first value of the first child of that name when it is a string, else "".
    std::string childString(const char* childName) const;
};
