/*
 * Reads an FBX file two ways for tests. Assimp's scene is flattened into one record per mesh,
 * holding its world-space corner positions, triangle count and first diffuse texture. The FBX SDK
 * walk gives each mesh node's last diffuse texture name. Both walks are depth-first, a node before
 * its children, so the lists line up by index with the Models that expectSameGeometry checks
 * against Assimp's records.
 */
#include "assimpcheck.h"

#include <gtest/gtest.h>

#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <algorithm>
#include <cmath>
#include <functional>

#include "assets/model.h"
#include "fbxsdk.h"

namespace assimpcheck {

namespace {

void collect(const aiScene* scene, const aiNode* node, const aiMatrix4x4& parent, std::vector<AssimpMesh>& out) {
    // The node's own matrix acts first, then its parents'; the root starts from the identity.
    aiMatrix4x4 global = parent * node->mTransformation;
    for (unsigned i = 0; i < node->mNumMeshes; ++i) {
        const aiMesh* mesh = scene->mMeshes[node->mMeshes[i]];
        AssimpMesh m;
        for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
            const aiFace& face = mesh->mFaces[f];
            if (face.mNumIndices == 3) ++m.triangles;
            // Every corner of every face is kept, so a shared vertex repeats and a quad adds four
            // positions and no triangle.
            for (unsigned k = 0; k < face.mNumIndices; ++k) {
                aiVector3D p = global * mesh->mVertices[face.mIndices[k]];
                m.positions.emplace_back(p.x, p.y, p.z);
            }
        }
        aiString path;
        // Only diffuse slot 0 is read; with none, texture stays "".
        if (scene->mMaterials[mesh->mMaterialIndex]->GetTexture(aiTextureType_DIFFUSE, 0, &path) == AI_SUCCESS)
            m.texture = path.C_Str();
        out.push_back(m);
    }
    // Children come after the node's own meshes, in the order that Models are compared in.
    for (unsigned c = 0; c < node->mNumChildren; ++c) collect(scene, node->mChildren[c], global, out);
}

std::string lastDiffuseTexture(KFbxNode* node) {
    std::string last;
    // Each texture of each material overwrites last: the last texture of the last material wins,
    // or "" if none.
    for (int i = 0; i < node->GetMaterialCount(); ++i) {
        KFbxProperty diffuse = node->GetMaterial(i)->FindProperty(KFbxSurfaceMaterial::sDiffuse);
        for (int j = 0; j < diffuse.GetSrcObjectCount(KFbxTexture::ClassId); ++j)
            last = diffuse.GetSrcObject<KFbxTexture>(j)->GetRelativeFileName();
    }
    return last;
}

} // namespace

std::vector<AssimpMesh> readWithAssimp(const std::string& path) {
    Assimp::Importer assimp;
    // Flags 0 means no post-processing, so faces keep their own corner counts.
    const aiScene* scene = assimp.ReadFile(path, 0);
    std::vector<AssimpMesh> meshes;
    EXPECT_NE(scene, nullptr) << assimp.GetErrorString();
    // A failed read marks the test failed and returns an empty list.
    if (scene != nullptr) collect(scene, scene->mRootNode, aiMatrix4x4(), meshes);
    return meshes;
}

std::vector<std::string> ourDiffuseTextures(const std::string& path) {
    std::vector<std::string> names;
    KFbxSdkManager* manager = KFbxSdkManager::Create();
    KFbxScene* scene = KFbxScene::Create(manager, "Scene");
    KFbxImporter* importer = KFbxImporter::Create(manager, "Importer");
    EXPECT_TRUE(importer->Initialize(path.c_str()) && importer->Import(scene)) << importer->GetLastErrorString();
    std::function<void(KFbxNode*)> walk = [&](KFbxNode* node) {
        // Only mesh nodes add an entry, possibly "", in collect's order.
        if (node->GetMesh() != nullptr) names.push_back(lastDiffuseTexture(node));
        for (int i = 0; i < node->GetChildCount(); ++i) walk(node->GetChild(i));
    };
    walk(scene->GetRootNode());
    manager->Destroy();
    return names;
}

void expectSameGeometry(const std::vector<Model*>& ours, const std::vector<AssimpMesh>& theirs, bool allTriangles,
                        float tolerance, Allowance allowance) {
    ASSERT_EQ(ours.size(), theirs.size());
    for (size_t i = 0; i < theirs.size(); ++i) {
        const Model& model = *ours[i];
        if (allTriangles) {
            EXPECT_EQ(model.getTriangleCount(), theirs[i].triangles) << "mesh " << i;
        }
        // On a count mismatch the whole check stops, since indexing positions by this mesh's count
        // would overrun.
        ASSERT_EQ(static_cast<size_t>(model.getPolygonVertexCount()), theirs[i].positions.size()) << "mesh " << i;
        int wrong = 0;
        for (size_t m = 0; m < theirs[i].positions.size(); ++m)
            for (int k = 0; k < 3; ++k) {
                const float expected = theirs[i].positions[m][k];
                // For example, tolerance 2e-3 allows 1.0 at an expected 500, and 2e-3 at an
                // expected 0.3.
                const float allowed =
                    allowance == Allowance::Relative ? tolerance * std::max(1.0f, std::fabs(expected)) : tolerance;
                // wrong grows only on a miss; the first five misses are reported one by one, and
                // the total is reported below.
                if (std::fabs(model.getPositions()[m][k] - expected) > allowed && ++wrong <= 5)
                    ADD_FAILURE() << "mesh " << i << " vertex " << m << " axis " << k << ": "
                                  << model.getPositions()[m][k] << " against " << expected;
            }
        EXPECT_EQ(wrong, 0) << "mesh " << i;
    }
}

} // namespace assimpcheck
