#pragma once
// Turns one FBX file into a list of Models, one for every mesh node of the
// file's scene, in the order of a depth-first walk. Geometry leaves the import
// in world space; each mesh's materials give its Model a diffuse texture.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "fbxsdk.h"

class Model;
class ImageLoader;

class ModelImporter {
public:
    Model* firstModel;           // head of the list; null while it is empty
    Model* lastModel;            // tail: the Model that is being filled
    // The SDK objects of the next load; all three are stale once loadFile
    // has ended (it destroys them) until the next loadFile makes new ones.
    KFbxSdkManager* manager;
    KFbxScene* scene;            // "Scene"
    KFbxImporter* importer;      // "Importer"
    ImageLoader* imageLoader;    // loads the materials' texture files
    bool negateNormals;          // flips the normals that the node's rotation turns

    ModelImporter();
    ~ModelImporter();

    // Imports the file and appends a Model for each of its mesh nodes. A file
    // that cannot be read, would build more than its budget allows (see
    // FbxImportBudget) or finds memory run out is reported on the console,
    // with the file's name and why, and adds nothing.
    void loadFile(const char* path, bool negateNormals);

    void traverseScene(KFbxScene* scene);
    void traverseNode(KFbxNode* node);
    void printNode(KFbxNode* node);
    void addMesh(KFbxNode* node);
    // Fills the last Model from the mesh, placed by the given node, or by its
    // first node: each node that shares a mesh places its own Model. False,
    // with the Model left empty, when the scene's budget has no room for the
    // Model or memory runs out; then no later mesh is filled either.
    bool extractMesh(KFbxMesh* mesh, KFbxNode* node = nullptr);
    void loadMaterials(KFbxNode* node);
    // Local to world: the parent's global transform after the node's own
    // translation * rotation * scaling.
    KFbxXMatrix getGlobalTransform(KFbxNode* node);
    void clearModelList();
    void appendModel();

private:
    ModelImporter(const ModelImporter&) = delete;
    ModelImporter& operator=(const ModelImporter&) = delete;

    void createSdkObjects();
    void importFile(const char* path, bool negate);
    bool fillModel(KFbxMesh* mesh, KFbxNode* node);
    // Deletes the Models after `kept` (all of them when it is null).
    void dropModelsAfter(Model* kept);
    // Keeps the first reason the load is refused for; returns false.
    bool refuse(const std::string& reason);
    void fillPolygonVertices(KFbxMesh* mesh, const KFbxVector4& rotation);
    // A mesh that several nodes share is baked for each from the file's own
    // control points: they are kept aside before its first bake and put
    // back before each later one.
    void restoreSharedControlPoints(KFbxMesh* mesh);

    bool sdkObjectsLive;  // false once loadFile has destroyed the manager
    std::map<KFbxMesh*, std::vector<KFbxVector4>> sharedControlPoints;
    // The nodes the walk is within, from the top down, with their global transforms.
    std::vector<std::pair<KFbxNode*, KFbxXMatrix>> walkedAncestors;
    std::string refusal;  // why the current load is refused, or ""
};
