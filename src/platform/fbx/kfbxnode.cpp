/*
 * Keeps the node tree: each node has at most one parent and an ordered list of children, and
 * points to one attribute, which in turn lists the nodes that carry it. Materials are not stored
 * on the node but found among its source objects by class.
 */
#include "kfbxnode.h"

#include "kfbxmesh.h"
#include "kfbxsdkmanager.h"
#include "kfbxsurfacematerial.h"

const kFbxClassId KFbxNode::ClassId("KFbxNode", &KFbxObject::ClassId);

// Scaling starts at (1, 1, 1); translation and rotation take their type's default value.
KFbxNode::KFbxNode(KFbxSdkManager* manager, const char* name)
    : KFbxObject(manager, name, ClassId),
      LclScaling(fbxDouble3(1.0, 1.0, 1.0)),
      parent(nullptr),
      attribute(nullptr) {}

KFbxNode* KFbxNode::Create(KFbxSdkManager* manager, const char* name) {
    if (manager == nullptr) return nullptr;
    return manager->Adopt(new KFbxNode(manager, name));
}

int KFbxNode::GetChildCount(bool recursive) const {
    int count = static_cast<int>(children.size());
    // Recursive counting adds every descendant: a root with two children, one of which has three
    // children, gives 5.
    if (recursive)
        for (const KFbxNode* child : children) count += child->GetChildCount(true);
    return count;
}

KFbxNode* KFbxNode::GetChild(int index) const {
    return (index >= 0 && index < static_cast<int>(children.size()))
               ? children[static_cast<size_t>(index)]
               : nullptr;
}

bool KFbxNode::AddChild(KFbxNode* child) {
    if (child == nullptr || child->parent != nullptr) return false;
    // Walks from this node up to the root; meeting the child on the way means adding it would
    // close a loop.
    for (const KFbxNode* n = this; n != nullptr; n = n->parent)
        if (n == child) return false;
    child->parent = this;
    children.push_back(child);
    return true;
}

KFbxNodeAttribute* KFbxNode::SetNodeAttribute(KFbxNodeAttribute* newAttribute) {
    KFbxNodeAttribute* previous = attribute;
    attribute = newAttribute;
    if (newAttribute != nullptr) newAttribute->AddNode(this);
    return previous;
}

// Null both for no attribute and for an attribute of another class.
KFbxMesh* KFbxNode::GetMesh() const { return KFbxCast<KFbxMesh>(attribute); }

int KFbxNode::GetMaterialCount() const { return GetSrcObjectCount(KFbxSurfaceMaterial::ClassId); }

KFbxSurfaceMaterial* KFbxNode::GetMaterial(int index) const {
    return static_cast<KFbxSurfaceMaterial*>(GetSrcObject(KFbxSurfaceMaterial::ClassId, index));
}
