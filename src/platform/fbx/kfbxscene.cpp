/*
 * Keeps a scene's root node and the list of objects an import added; the manager owns them all,
 * and Clear hands them back to it together.
 */
#include "kfbxscene.h"

#include "kfbxnode.h"
#include "kfbxsdkmanager.h"

const kFbxClassId KFbxScene::ClassId("KFbxScene", &KFbxObject::ClassId);

KFbxScene::KFbxScene(KFbxSdkManager* owner, const char* name)
    : KFbxObject(owner, name, ClassId), manager(owner), rootNode(KFbxNode::Create(owner, "RootNode")) {}

KFbxScene* KFbxScene::Create(KFbxSdkManager* manager, const char* name) {
    if (manager == nullptr) return nullptr;
    return manager->Adopt(new KFbxScene(manager, name));
}

void KFbxScene::AddContent(KFbxObject* object) {
    if (object != nullptr) contents.push_back(object);
}

void KFbxScene::Clear() {
    // The root is not among the contents, so it is added just for this release; the new root is
    // created only afterwards.
    contents.push_back(rootNode);
    manager->DestroyObjects(contents);
    contents.clear();
    rootNode = KFbxNode::Create(manager, "RootNode");
    importBudget = FbxImportBudget();
}
