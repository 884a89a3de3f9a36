#pragma once
// One layer of a mesh: at most one normal element and one texture-coordinate
// element per texture channel. The mesh owns the elements; a layer only
// points at them.
#include <map>

#include "kfbxlayerelement.h"

class KFbxLayerElementNormal;
class KFbxLayerElementUV;

class KFbxLayer {
public:
    KFbxLayer() : normals(nullptr) {}

    KFbxLayerElementNormal* GetNormals() const { return normals; }
    void SetNormals(KFbxLayerElementNormal* element) { normals = element; }
    KFbxLayerElementUV* GetUVs(
        KFbxLayerElement::ELayerElementType channel = KFbxLayerElement::eDIFFUSE_TEXTURES) const;
    void SetUVs(KFbxLayerElementUV* element,
                KFbxLayerElement::ELayerElementType channel = KFbxLayerElement::eDIFFUSE_TEXTURES);

private:
    KFbxLayerElementNormal* normals;
    std::map<int, KFbxLayerElementUV*> uvsByChannel;
};
