/*
 * Holds an object's sources in the order they were added and answers how many belong to a class
 * and which one is the n-th. It remembers the last count and the last find, so that walking
 * indices one by one costs one pass.
 */
#include "fbxsourcelist.h"

#include "kfbxclassid.h"
#include "kfbxobject.h"

void FbxSourceList::add(KFbxObject* source) {
    objects.push_back(source);
    countedClass = nullptr;  // an index found stays where it was
}

int FbxSourceList::countOf(const kFbxClassId& id) const {
    // Classes are matched by their name pointers, not by the text of the names.
    if (countedClass == id.GetName() && countedClass != nullptr) return counted;
    int count = 0;
    for (const KFbxObject* o : objects) count += o->Is(id);
    countedClass = id.GetName();
    counted = count;
    return count;
}

KFbxObject* FbxSourceList::nthOf(const kFbxClassId& id, int index) const {
    if (index < 0) return nullptr;
    // From the last one found when it comes before, else from the start.
    const bool onward = lookedFor == id.GetName() && lookedFor != nullptr && lookedIndex <= index;
    int found = onward ? lookedIndex : -1;
    size_t at = onward ? lookedAt : 0;
    if (onward && found == index) return objects[at];
    // If index 2 was last found at place 7, a look for index 3 resumes at place 8 with two matches
    // already counted. A look for index 1 starts over from the beginning.
    if (onward) ++at;
    for (; at < objects.size(); ++at) {
        if (!objects[at]->Is(id) || ++found != index) continue;
        lookedFor = id.GetName();
        lookedIndex = index;
        lookedAt = at;
        return objects[at];
    }
    return nullptr;
}
