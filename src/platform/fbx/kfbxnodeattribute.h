#pragma once
// What a node is: a mesh, camera, light, skeleton limb and so on. An
// attribute knows the nodes that carry it.
#include <vector>

#include "kfbxobject.h"

class KFbxNode;

class KFbxNodeAttribute : public KFbxObject {
public:
    enum EAttributeType {
        eUNIDENTIFIED = 0,
        eNULL = 1,
        eMARKER = 2,
        eSKELETON = 3,
        eMESH = 4,
        eNURB = 5,
        ePATCH = 6,
        eCAMERA = 7,
        eCAMERA_STEREO = 8,
        eCAMERA_SWITCHER = 9,
        eLIGHT = 10,
        eOPTICAL_REFERENCE = 11,
        eOPTICAL_MARKER = 12,
        eNURBS_CURVE = 13,
        eTRIM_NURBS_SURFACE = 14,
        eBOUNDARY = 15,
        eNURBS_SURFACE = 16,
        eSHAPE = 17,
        eLODGROUP = 18,
        eSUBDIV = 19
    };

    static const kFbxClassId ClassId;
    static KFbxNodeAttribute* Create(KFbxSdkManager* manager, const char* name,
                                     EAttributeType type = eUNIDENTIFIED);

    EAttributeType GetAttributeType() const { return attributeType; }

    // The nodes that carry this attribute, first connected first.
    int GetNodeCount() const { return static_cast<int>(nodes.size()); }
    KFbxNode* GetNode(int index = 0) const;
    void AddNode(KFbxNode* node);

protected:
    KFbxNodeAttribute(KFbxSdkManager* manager, const char* name, const kFbxClassId& id,
                      EAttributeType type);

private:
    EAttributeType attributeType;
    std::vector<KFbxNode*> nodes;
};
