/*
 * Creates plain attributes that record their type, and keeps the list of nodes an attribute is
 * attached to, in the order they were added.
 */
#include "kfbxnodeattribute.h"

#include "kfbxsdkmanager.h"

const kFbxClassId KFbxNodeAttribute::ClassId("KFbxNodeAttribute", &KFbxObject::ClassId);

KFbxNodeAttribute::KFbxNodeAttribute(KFbxSdkManager* manager, const char* name,
                                     const kFbxClassId& id, EAttributeType type)
    : KFbxObject(manager, name, id), attributeType(type) {}

KFbxNodeAttribute* KFbxNodeAttribute::Create(KFbxSdkManager* manager, const char* name,
                                             EAttributeType type) {
    if (manager == nullptr) return nullptr;
    return manager->Adopt(new KFbxNodeAttribute(manager, name, ClassId, type));
}

KFbxNode* KFbxNodeAttribute::GetNode(int index) const {
    // An index out of range gives null, so GetNode() is null for an attribute on no node.
    return (index >= 0 && index < GetNodeCount()) ? nodes[static_cast<size_t>(index)] : nullptr;
}

void KFbxNodeAttribute::AddNode(KFbxNode* node) {
    // A null node is dropped; the same node added twice is listed twice.
    if (node != nullptr) nodes.push_back(node);
}
