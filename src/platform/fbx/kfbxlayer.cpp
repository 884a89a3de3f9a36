/*
 * Keeps texture-coordinate elements keyed by channel; a channel never set reads as null, and
 * setting null removes it.
 */
#include "kfbxlayer.h"

KFbxLayerElementUV* KFbxLayer::GetUVs(KFbxLayerElement::ELayerElementType channel) const {
    auto found = uvsByChannel.find(channel);
    return found == uvsByChannel.end() ? nullptr : found->second;
}

void KFbxLayer::SetUVs(KFbxLayerElementUV* element, KFbxLayerElement::ELayerElementType channel) {
    if (element == nullptr)
        uvsByChannel.erase(channel);
    else
        uvsByChannel[channel] = element;
}
