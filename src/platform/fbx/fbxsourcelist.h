#pragma once
// The objects connected to an object, or to one of its properties, as its
// sources, in connection order. They are asked for by class and index (the
// n-th material of a node, the n-th texture of a property), one index after
// the other, so the list remembers where its last look for a class ended
// and how many of a class it holds: walking every source of a class by
// index takes one pass over the list, not one for every index.
//
// The remembered places change on reads, so one list is read by one thread
// at a time, as a scene is.
#include <cstddef>
#include <vector>

class KFbxObject;
class kFbxClassId;

class FbxSourceList {
public:
    void add(KFbxObject* source);
    size_t size() const { return objects.size(); }
    // The number of sources of that class (or one derived from it).
    int countOf(const kFbxClassId& id) const;
    // The source of that class at that index among them, or null.
    KFbxObject* nthOf(const kFbxClassId& id, int index) const;

private:
    std::vector<KFbxObject*> objects;
    // The class last looked for (by its name, as classes compare), the
    // index found and its place in the list.
    mutable const char* lookedFor = nullptr;
    mutable int lookedIndex = 0;
    mutable size_t lookedAt = 0;
    // The class last counted, and its count.
    mutable const char* countedClass = nullptr;
    mutable int counted = 0;
};
