#pragma once
// Normals of a layer, as four doubles each.
#include "kfbxlayerelementtemplate.h"
#include "kfbxvector4.h"

class KFbxLayerContainer;

class KFbxLayerElementNormal : public KFbxLayerElementTemplate<KFbxVector4> {
public:
    // A new element owned by the mesh (or other layer container) given.
    static KFbxLayerElementNormal* Create(KFbxLayerContainer* owner, const char* name);
};
