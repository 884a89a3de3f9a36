#pragma once
// Builds a scene from the record tree of an FBX file: the objects under
// `Objects` (nodes, meshes and other node attributes, materials, textures)
// and the links between them under `Connections`. Both layouts are read:
// 7.x, where objects have numeric ids and meshes are `Geometry` objects,
// and 6.x, where objects are known by their names ("Model::Cube") and a
// mesh sits inside its node's `Model` record.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "fbxrecord.h"

class KFbxObject;
class KFbxNode;
class KFbxScene;
class KFbxTexture;

class FbxSceneBuilder {
public:
    // Deeper node trees are refused: the import walks them recursively. A
    // link that would pass the limit ends the build at once, so no tree is
    // ever deeper than this while the links are made.
    static const int kMaxNodeDepth = 256;
    // Files before this version have another layout and are refused.
    static const int kFirstVersion = 6000;
    static std::string tooOld(int64_t version);

    explicit FbxSceneBuilder(KFbxScene* targetScene) : scene(targetScene) {}

    // The records the build reads; the parsers pass over all others
    // (thumbnails, animation, takes, embedded media, ...).
    static bool wantsRecord(int depth, const std::string& parentName, const std::string& name);

    // Fills the scene from the file's top-level records; false, with a
    // reason in error(), when what the import needs is damaged, the file is
    // older than 6.0 or the scene would pass the scene's import budget
    // (every object, name, property and link is counted before it is made).
    // Links the import cannot use, a second object with an id already
    // taken, a second parent of a node and a link made already are passed
    // over.
    bool build(FbxRecord& file);
    const std::string& error() const { return message; }

private:
    // A link between two objects, or from an object to a property of another.
    struct Link {
        const KFbxObject* child;
        const KFbxObject* parent;
        std::string property;
        bool operator==(const Link& other) const {
            return child == other.child && parent == other.parent && property == other.property;
        }
    };
    struct LinkHash {
        size_t operator()(const Link& link) const;
    };

    bool fail(const std::string& reason);
    // Counts scene memory against the budget; false, with its refusal, when it has no room.
    bool take(uint64_t bytes);
    bool takeObject(size_t objectBytes, const std::string& name);
    // Counts and records a link; false when it was made already or the
    // budget has no room (the build then fails).
    bool newLink(const KFbxObject* child, const KFbxObject* parent, const std::string& property);
    bool linkToProperty(KFbxObject* parent, const std::string& property, KFbxObject* child);
    bool checkVersion(const FbxRecord& file);
    bool readObject(FbxRecord& record);
    KFbxObject* makeObject(FbxRecord& record, const std::string& name, const std::string& subclass, bool namedLayout);
    KFbxNode* makeNode(FbxRecord& record, const std::string& name, const std::string& subclass, bool namedLayout);
    bool readTransforms(const FbxRecord& record, KFbxNode* node);
    KFbxObject* makeMesh(FbxRecord& record, const std::string& name);
    KFbxObject* makeAttribute(const std::string& name, const std::string& subclass);
    KFbxObject* makeMaterial(const FbxRecord& record, const std::string& name);
    KFbxObject* makeTexture(const FbxRecord& record, const std::string& name);
    // False when the link makes a node tree too deep.
    bool readConnection(const FbxRecord& record);
    KFbxObject* objectOf(const FbxValue* key) const;
    bool linkNodes(KFbxNode* parent, KFbxNode* child);
    int heightOf(const KFbxNode* node) const;
    bool attachTexturesOfNodes();

    KFbxScene* scene;
    std::string message;
    std::unordered_map<int64_t, KFbxObject*> objectsById;
    std::unordered_map<std::string, KFbxObject*> objectsByName;
    // How far below each node that has children its deepest descendant lies.
    std::unordered_map<const KFbxNode*, int> heights;
    // Textures linked straight to a node, as older files do.
    std::vector<std::pair<KFbxTexture*, KFbxNode*>> nodeTextures;
    // Every link made to a material or a property, so that a link repeated
    // is found at once and made once.
    std::unordered_set<Link, LinkHash> links;
};
