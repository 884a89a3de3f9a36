#pragma once
// A node attribute with layers (a mesh). It owns the layers and the layer
// elements that they point at.
#include <memory>
#include <vector>

#include "kfbxlayer.h"
#include "kfbxlayerelement.h"
#include "kfbxnodeattribute.h"

class KFbxLayerContainer : public KFbxNodeAttribute {
public:
    static const kFbxClassId ClassId;

    int GetLayerCount() const { return static_cast<int>(layers.size()); }
    KFbxLayer* GetLayer(int index) const;
    // Appends an empty layer and returns its index.
    int CreateLayer();

    // Keeps an element alive as long as the container; returns it.
    template <typename T> T* AdoptElement(T* element) {
        elements.emplace_back(element);
        return element;
    }

protected:
    KFbxLayerContainer(KFbxSdkManager* manager, const char* name, const kFbxClassId& id,
                       EAttributeType type);

private:
    std::vector<std::unique_ptr<KFbxLayer>> layers;
    std::vector<std::unique_ptr<KFbxLayerElement>> elements;
};
