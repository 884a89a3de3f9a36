#pragma once

#include "mesh.h"

#include <string>
#include <vector>

namespace assetgen {

// One node of a scene: a mesh with one textured material and its local
// transform relative to its parent (or to the scene root).
struct SceneNode {
    std::string name;
    Mesh mesh;
    std::string texture;            // file name as the game opens it, e.g. "../Texturen/crate.png"
    glm::dvec3 translation{0.0};    // Lcl Translation
    glm::dvec3 rotation{0.0};       // Lcl Rotation: degrees about x, then y, then z
    glm::dvec3 scaling{1.0};        // Lcl Scaling
    int parent = -1;                // index of the parent node; -1 is the scene root
};

// What one model file holds: mesh nodes in the order the file lists them,
// each parent before its children.
class FbxScene {
public:
    // Adds a node and returns its index.
    int addNode(const std::string& name, const std::string& texture, int parent = -1);
    SceneNode& node(int index) { return nodes_[index]; }
    const std::vector<SceneNode>& nodes() const { return nodes_; }

    // The mesh of the root node called `name`, added with `texture` on first
    // use: a level keeps one node per surface picture this way.
    Mesh& surface(const std::string& name, const std::string& texture);

private:
    std::vector<SceneNode> nodes_;
};

} // namespace assetgen
