#pragma once
// Builds a scene from the record tree of an FBX 7.x file: the objects under
// `Objects` (nodes, meshes and other node attributes, materials, textures)
// and the links between them under `Connections`.
#include <cstdint>
#include <string>
#include <unordered_map>

#include "fbxrecord.h"

class KFbxObject;
class KFbxNode;
class KFbxScene;

class FbxSceneBuilder {
public:
    // Deeper node trees are refused: the import walks them recursively.
    static const int kMaxNodeDepth = 256;

    explicit FbxSceneBuilder(KFbxScene* targetScene) : scene(targetScene) {}

    // Fills the scene from the file's top-level records; false, with a reason
    // in error(), when the file is not a sound FBX 7.x scene.
    bool build(FbxRecord& file);
    const std::string& error() const { return message; }

private:
    bool fail(const std::string& reason);
    bool checkVersion(const FbxRecord& file);
    bool readObject(FbxRecord& record);
    KFbxObject* makeObject(FbxRecord& record, const std::string& name, const std::string& subclass);
    KFbxNode* makeNode(const FbxRecord& record, const std::string& name);
    KFbxObject* makeMaterial(const FbxRecord& record, const std::string& name);
    KFbxObject* makeTexture(const FbxRecord& record, const std::string& name);
    bool readConnection(const FbxRecord& record);
    KFbxObject* objectOf(const FbxValue* id) const;
    bool checkNodeDepth();

    KFbxScene* scene;
    std::string message;
    std::unordered_map<int64_t, KFbxObject*> objectsById;
};
