/*
 * Scene nodes live in one vector; a node's index is its handle and how children name their parent.
 */
#include "fbxscene.h"

namespace assetgen {

int FbxScene::addNode(const std::string& name, const std::string& texture, int parent) {
    SceneNode node;
    node.name = name;
    node.texture = texture;
    node.parent = parent;
    nodes_.push_back(std::move(node));
    return static_cast<int>(nodes_.size()) - 1;
}

// Child nodes never match. The reference points into nodes_, so a later addNode may move it.
Mesh& FbxScene::surface(const std::string& name, const std::string& texture) {
    for (SceneNode& node : nodes_)
        if (node.name == name && node.parent < 0)
            return node.mesh;
    return nodes_[addNode(name, texture)].mesh;
}

} // namespace assetgen
