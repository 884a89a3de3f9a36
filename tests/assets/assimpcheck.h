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

// Our Models' positions, polygon vertex by polygon vertex, against Assimp's
// meshes; and their triangle counts when every polygon is a triangle (the
// import does not triangulate, so a quad counts as one triangle of four
// polygon vertices, where Assimp counts none). Positions may differ by the
// tolerance: as it is, or, for files far from the origin, relative to the
// value where that is larger than 1.
enum class Allowance { Absolute, Relative };
void expectSameGeometry(const std::vector<Model*>& ours, const std::vector<AssimpMesh>& theirs,
                        bool allTriangles = true, float tolerance = 1e-4f,
                        Allowance allowance = Allowance::Absolute);

} // namespace assimpcheck
