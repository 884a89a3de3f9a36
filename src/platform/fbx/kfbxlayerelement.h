#pragma once
// Common part of the per-layer data of a mesh: how its entries map onto the
// mesh (mapping mode) and whether they are read directly or through indices
// (reference mode).
#include <string>

class KFbxLayerElement {
public:
    enum EMappingMode {
        eNONE = 0,
        eBY_CONTROL_POINT = 1,
        eBY_POLYGON_VERTEX = 2,
        eBY_POLYGON = 3,
        eBY_EDGE = 4,
        eALL_SAME = 5
    };
    enum EReferenceMode { eDIRECT = 0, eINDEX = 1, eINDEX_TO_DIRECT = 2 };
    // Kinds of layer element; texture-coordinate elements are kept per
    // texture channel, the diffuse channel being eDIFFUSE_TEXTURES.
    enum ELayerElementType {
        eUNDEFINED = 0,
        eNORMAL = 1,
        eBINORMAL = 2,
        eTANGENT = 3,
        eMATERIAL = 4,
        ePOLYGON_GROUP = 5,
        eUV = 6,
        eVERTEX_COLOR = 7,
        eSMOOTHING = 8,
        eVERTEX_CREASE = 9,
        eEDGE_CREASE = 10,
        eHOLE = 11,
        eUSER_DATA = 12,
        eVISIBILITY = 13,
        eDIFFUSE_TEXTURES = 14
    };

    virtual ~KFbxLayerElement() {}

    EMappingMode GetMappingMode() const { return mappingMode; }
    EReferenceMode GetReferenceMode() const { return referenceMode; }
    void SetMappingMode(EMappingMode mode) { mappingMode = mode; }
    void SetReferenceMode(EReferenceMode mode) { referenceMode = mode; }
    const char* GetName() const { return name.c_str(); }
    void SetName(const char* newName) { name = newName ? newName : ""; }

protected:
    KFbxLayerElement() : mappingMode(eNONE), referenceMode(eDIRECT) {}

private:
    EMappingMode mappingMode;
    EReferenceMode referenceMode;
    std::string name;
};
