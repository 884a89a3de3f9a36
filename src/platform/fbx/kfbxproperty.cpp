/*
 * Looks up a property's sources through its owner on each call, so a handle sees connections made
 * after it was created; an invalid handle or a property with no sources reports none.
 */
#include "kfbxproperty.h"

#include "kfbxobject.h"

int KFbxProperty::GetSrcObjectCount(const kFbxClassId& id) const {
    const FbxSourceList* objects = owner ? owner->PropertySources(name) : nullptr;
    return objects ? objects->countOf(id) : 0;
}

KFbxObject* KFbxProperty::GetSrcObject(const kFbxClassId& id, int index) const {
    const FbxSourceList* objects = owner ? owner->PropertySources(name) : nullptr;
    return objects ? objects->nthOf(id, index) : nullptr;
}
