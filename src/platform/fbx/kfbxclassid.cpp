/*
 * Walks the parent chain, matching class names by pointer rather than by text.
 */
#include "kfbxclassid.h"

bool kFbxClassId::Is(const kFbxClassId& other) const {
    for (const kFbxClassId* c = this; c != nullptr; c = c->parent)
        if (c->name != nullptr && c->name == other.name) return true;
    return false;
}
