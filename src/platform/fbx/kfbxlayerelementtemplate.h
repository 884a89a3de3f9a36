#pragma once
// A layer element with values of type T: the direct array and, for the index
// reference modes, the index array.
#include "kfbxlayerelement.h"
#include "kfbxlayerelementarraytemplate.h"

template <typename T>
class KFbxLayerElementTemplate : public KFbxLayerElement {
public:
    KFbxLayerElementArrayTemplate<T>& GetDirectArray() { return directArray; }
    const KFbxLayerElementArrayTemplate<T>& GetDirectArray() const { return directArray; }
    KFbxLayerElementArrayTemplate<int>& GetIndexArray() { return indexArray; }
    const KFbxLayerElementArrayTemplate<int>& GetIndexArray() const { return indexArray; }

    // The value for an entry of the mapping (a control point or a polygon
    // vertex), read through the index array when the reference mode says so.
    T GetValueForEntry(int entry) const {
        int position = GetReferenceMode() == eDIRECT ? entry : indexArray.GetAt(entry);
        return directArray.GetAt(position);
    }

private:
    KFbxLayerElementArrayTemplate<T> directArray;
    KFbxLayerElementArrayTemplate<int> indexArray;
};
