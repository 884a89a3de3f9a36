#pragma once
// Turns one FBX file into a list of Models, one for every mesh node of the
// file's scene, in the order of a depth-first walk. Geometry leaves the import
// in world space; each mesh's materials give its Model a diffuse texture.
#include <map>
#include <vector>

#include "fbxsdk.h"

class Model;
class ImageLoader;

class ModelImporter {
public:
    Model* firstModel;           // head of the list; null while it is empty
    Model* lastModel;            // tail: the Model that is being filled
    KFbxSdkManager* manager;     // stale once loadFile has ended
    KFbxScene* scene;            // "Scene"
    KFbxImporter* importer;      // "Importer"
    ImageLoader* imageLoader;    // loads the materials' texture files
    bool negateNormals;          // flips the normals that the node's rotation turns

    ModelImporter();
    ~ModelImporter();

    // Imports the file and appends a Model for each of its mesh nodes. A file
    // that cannot be read is reported on the console and adds nothing.
    void loadFile(const char* path, bool negateNormals);

    void traverseScene(KFbxScene* scene);
    void traverseNode(KFbxNode* node);
    void printNode(KFbxNode* node);
    void addMesh(KFbxNode* node);
    // Places the mesh by the given node, or by its first node: each node that
    // shares a mesh places its own Model.
    void extractMesh(KFbxMesh* mesh, KFbxNode* node = nullptr);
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
    void fillPolygonVertices(KFbxMesh* mesh, const KFbxVector4& rotation);
    // A mesh that several nodes share is baked for each from the file's own
    // control points: they are kept aside before its first bake and put
    // back before each later one.
    void restoreSharedControlPoints(KFbxMesh* mesh);

    bool sdkObjectsLive;  // false once loadFile has destroyed the manager
    std::map<KFbxMesh*, std::vector<KFbxVector4>> sharedControlPoints;
};
