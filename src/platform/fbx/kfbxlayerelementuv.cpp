/*
 * Creates texture-coordinate elements that belong to a layer container and carry the name given;
 * without a container nothing is made and null is returned.
 */
#include "kfbxlayerelementuv.h"

#include "kfbxlayercontainer.h"

KFbxLayerElementUV* KFbxLayerElementUV::Create(KFbxLayerContainer* owner, const char* name) {
    if (owner == nullptr) return nullptr;
    KFbxLayerElementUV* element = owner->AdoptElement(new KFbxLayerElementUV());
    element->SetName(name);
    return element;
}
