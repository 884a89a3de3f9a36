#pragma once
// A node of the scene tree: name, local transform, attribute, materials and
// children in the file's order.
#include <vector>

#include "fbxdouble3.h"
#include "kfbxobject.h"
#include "kfbxtypedproperty.h"

class KFbxNodeAttribute;
class KFbxMesh;
class KFbxSurfaceMaterial;

class KFbxNode : public KFbxObject {
public:
    static const kFbxClassId ClassId;
    static KFbxNode* Create(KFbxSdkManager* manager, const char* name);

    // "Lcl Translation", "Lcl Rotation" (Euler degrees about X, then Y, then
    // Z) and "Lcl Scaling".
    KFbxTypedProperty<fbxDouble3> LclTranslation;
    KFbxTypedProperty<fbxDouble3> LclRotation;
    KFbxTypedProperty<fbxDouble3> LclScaling;

    KFbxNode* GetParent() const { return parent; }
    int GetChildCount(bool recursive = false) const;
    KFbxNode* GetChild(int index) const;
    // Refused for a node that has a parent already or that would become its
    // own ancestor, so the tree stays a tree.
    bool AddChild(KFbxNode* child);

    KFbxNodeAttribute* GetNodeAttribute() const { return attribute; }
    // Also records this node on the attribute; returns the previous attribute.
    KFbxNodeAttribute* SetNodeAttribute(KFbxNodeAttribute* newAttribute);
    // The attribute as a mesh, or null when it is none.
    KFbxMesh* GetMesh() const;

    int GetMaterialCount() const;
    KFbxSurfaceMaterial* GetMaterial(int index) const;

private:
    KFbxNode(KFbxSdkManager* manager, const char* name);

    KFbxNode* parent;
    std::vector<KFbxNode*> children;
    KFbxNodeAttribute* attribute;
};
