/*
 * Keeps layers in creation order, so an index returned by CreateLayer stays valid; GetLayer gives
 * null for any index outside [0, GetLayerCount()).
 */
#include "kfbxlayercontainer.h"

const kFbxClassId KFbxLayerContainer::ClassId("KFbxLayerContainer", &KFbxNodeAttribute::ClassId);

KFbxLayerContainer::KFbxLayerContainer(KFbxSdkManager* manager, const char* name,
                                       const kFbxClassId& id, EAttributeType type)
    : KFbxNodeAttribute(manager, name, id, type) {}

KFbxLayer* KFbxLayerContainer::GetLayer(int index) const {
    return (index >= 0 && index < GetLayerCount()) ? layers[static_cast<size_t>(index)].get()
                                                   : nullptr;
}

int KFbxLayerContainer::CreateLayer() {
    // The container owns each layer through a unique_ptr and frees it along with itself.
    layers.emplace_back(new KFbxLayer());
    return GetLayerCount() - 1;
}
