/*
 * Reads a model with Assimp and walks its node tree depth-first, multiplying each node's transform
 * onto its parent's. Every mesh it meets becomes a WorldMesh of world-space triangles. The vector
 * keeps the order of that walk: a node's own meshes first, then its children in turn.
 */
#include "assimpmodel.h"

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

namespace {

glm::dmat4 toGlm(const aiMatrix4x4& m) {
    glm::dmat4 out;
    // Assimp matrices index as [row][col] while glm indexes as [column][row], so each element is
    // copied across.
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            out[col][row] = m[row][col];
    return out;
}

WorldMesh worldMesh(const aiScene& scene, const aiMesh& mesh, const std::string& nodeName, const glm::dmat4& toWorld) {
    WorldMesh out;
    out.nodeName = nodeName;
    // Counts every face, including those skipped below for having other than three corners.
    out.triangleCount = static_cast<int>(mesh.mNumFaces);
    out.hasNormals = mesh.HasNormals();
    out.hasUvs = mesh.HasTextureCoords(0);
    aiString texture;
    if (scene.mMaterials[mesh.mMaterialIndex]->GetTexture(aiTextureType_DIFFUSE, 0, &texture) == AI_SUCCESS)
        out.diffuseTexture = texture.C_Str();
    // The inverse transpose of the linear part keeps normals perpendicular to their surfaces under
    // non-uniform scaling: doubling x halves each normal's x before it is normalized.
    const glm::dmat3 normalMatrix = glm::transpose(glm::inverse(glm::dmat3(toWorld)));
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        const aiFace& face = mesh.mFaces[f];
        if (face.mNumIndices != 3) {
            out.onlyTriangles = false;
            continue;
        }
        WorldTriangle t;
        for (int k = 0; k < 3; ++k) {
            const aiVector3D& p = mesh.mVertices[face.mIndices[k]];
            t.position[k] = glm::dvec3(toWorld * glm::dvec4(p.x, p.y, p.z, 1.0));
            if (out.hasNormals) {
                const aiVector3D& n = mesh.mNormals[face.mIndices[k]];
                t.normal[k] = glm::normalize(normalMatrix * glm::dvec3(n.x, n.y, n.z));
            }
        }
        out.triangles.push_back(t);
    }
    return out;
}

void collect(const aiScene& scene, const aiNode& node, const glm::dmat4& parent, std::vector<WorldMesh>& out) {
    const glm::dmat4 toWorld = parent * toGlm(node.mTransformation);
    for (unsigned i = 0; i < node.mNumMeshes; ++i)
        out.push_back(worldMesh(scene, *scene.mMeshes[node.mMeshes[i]], node.mName.C_Str(), toWorld));
    for (unsigned i = 0; i < node.mNumChildren; ++i)
        collect(scene, *node.mChildren[i], toWorld, out);
}

} // namespace

bool AssimpModel::load(const std::string& path) {
    meshes_.clear();
    Assimp::Importer importer;
    // With no post-processing flags, faces arrive as stored and are not triangulated.
    const aiScene* scene = importer.ReadFile(path, 0);
    if (!scene || !scene->mRootNode) {
        error_ = importer.GetErrorString();
        return false;
    }
    collect(*scene, *scene->mRootNode, glm::dmat4(1.0), meshes_);
    return true;
}

void AssimpModel::bounds(glm::dvec3& lo, glm::dvec3& hi) const {
    // With no triangles the box stays inverted, with lo above hi.
    lo = glm::dvec3(1e300);
    hi = glm::dvec3(-1e300);
    for (const WorldMesh& mesh : meshes_)
        for (const WorldTriangle& t : mesh.triangles)
            for (const glm::dvec3& p : t.position) {
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
            }
}
