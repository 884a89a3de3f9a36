/*
 * Creates a normal element owned by the given mesh container, which frees it; a null owner gives
 * null.
 */
#include "kfbxlayerelementnormal.h"

#include "kfbxlayercontainer.h"

KFbxLayerElementNormal* KFbxLayerElementNormal::Create(KFbxLayerContainer* owner,
                                                       const char* name) {
    if (owner == nullptr) return nullptr;
    KFbxLayerElementNormal* element = owner->AdoptElement(new KFbxLayerElementNormal());
    element->SetName(name);
    return element;
}
