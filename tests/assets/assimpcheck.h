#pragma once
// Checks our FBX import against Assimp reading the same file.
#include <glm/glm.hpp>
#include <string>
#include <vector>

class Model;

namespace assimpcheck {

// What Assimp makes of a file, per mesh in walk order: the world-space
// position of each polygon vertex, the triangle count and the diffuse texture.
struct AssimpMesh {
    std::vector<glm::vec3> positions;
    int triangles = 0;
    std::string texture;
};

std::vector<AssimpMesh> readWithAssimp(const std::string& path);

// Our reader's view of each mesh node, in walk order: the relative file name
// of the diffuse texture its Model takes (the last one found), or "".
std::vector<std::string> ourDiffuseTextures(const std::string& path);

// Our Models' positions and triangle counts against Assimp's meshes.
void expectSameGeometry(const std::vector<Model*>& ours, const std::vector<AssimpMesh>& theirs);

} // namespace assimpcheck
