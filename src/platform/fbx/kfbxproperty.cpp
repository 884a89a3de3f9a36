#include "kfbxproperty.h"

#include "kfbxobject.h"

int KFbxProperty::GetSrcObjectCount(const kFbxClassId& id) const {
    const std::vector<KFbxObject*>* objects = owner ? owner->PropertySources(name) : nullptr;
    return objects ? KFbxObject::CountOfClass(*objects, id) : 0;
}

KFbxObject* KFbxProperty::GetSrcObject(const kFbxClassId& id, int index) const {
    const std::vector<KFbxObject*>* objects = owner ? owner->PropertySources(name) : nullptr;
    return objects ? KFbxObject::NthOfClass(*objects, id, index) : nullptr;
}
