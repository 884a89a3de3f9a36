#pragma once

#include <glm/glm.hpp>

#include <string>
#include <vector>

// A model file as Assimp reads it, with every mesh taken into world space
// through its node's transforms: an independent check of what our writer and
// our importer see.
struct WorldTriangle {
    glm::dvec3 position[3];
    glm::dvec3 normal[3];
};

struct WorldMesh {
    std::string nodeName;
    int triangleCount = 0;
    bool onlyTriangles = true;
    bool hasNormals = false;
    bool hasUvs = false;
    std::string diffuseTexture;  // file name of the material's diffuse texture, empty if none
    std::vector<WorldTriangle> triangles;
};

class AssimpModel {
public:
    // False (with Assimp's message in error()) when the file does not load.
    bool load(const std::string& path);

    const std::vector<WorldMesh>& meshes() const { return meshes_; }
    const std::string& error() const { return error_; }
    // Box around every triangle corner of every mesh.
    void bounds(glm::dvec3& lo, glm::dvec3& hi) const;

private:
    std::vector<WorldMesh> meshes_;
    std::string error_;
};
