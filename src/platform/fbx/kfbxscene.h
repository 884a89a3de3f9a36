#pragma once
// The imported scene: a root node (which the file itself does not describe)
// and every object that an import created in it.
#include <vector>

#include "fbximportbudget.h"
#include "kfbxobject.h"

class KFbxNode;

class KFbxScene : public KFbxObject {
public:
    static const kFbxClassId ClassId;
    static KFbxScene* Create(KFbxSdkManager* manager, const char* name);

    KFbxNode* GetRootNode() const { return rootNode; }

    // Records an object as part of the scene, so that Clear releases it.
    void AddContent(KFbxObject* object);
    int GetContentCount() const { return static_cast<int>(contents.size()); }
    // Releases all contents and gives the scene a fresh, empty root node
    // and a budget without a file.
    void Clear();

    // What the arrays built from the file the scene was imported from may
    // still take (see FbxImportBudget); the Models made from it count too.
    FbxImportBudget& GetImportBudget() { return importBudget; }

private:
    KFbxScene(KFbxSdkManager* manager, const char* name);

    KFbxSdkManager* manager;
    KFbxNode* rootNode;
    std::vector<KFbxObject*> contents;
    FbxImportBudget importBudget;
};
