#pragma once
// Texture coordinates of a layer, as two doubles each.
#include "kfbxlayerelementtemplate.h"
#include "kfbxvector2.h"

class KFbxLayerContainer;

class KFbxLayerElementUV : public KFbxLayerElementTemplate<KFbxVector2> {
public:
    // A new element owned by the mesh (or other layer container) given.
    static KFbxLayerElementUV* Create(KFbxLayerContainer* owner, const char* name);
};
