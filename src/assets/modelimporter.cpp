#include "assets/modelimporter.h"

#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "assets/image.h"
#include "assets/imageloader.h"
#include "assets/model.h"
#include "windows.h"

namespace {

// Position of a polygon vertex (position m, control point c) in an element,
// by the element's mapping and reference mode; false when the element gives
// it none.
template <typename T>
bool elementPosition(const KFbxLayerElementTemplate<T>& element, int m, int c, int& position) {
    int entry;
    switch (element.GetMappingMode()) {
    case KFbxLayerElement::eBY_CONTROL_POINT: entry = c; break;
    case KFbxLayerElement::eBY_POLYGON_VERTEX: entry = m; break;
    default: return false;
    }
    switch (element.GetReferenceMode()) {
    case KFbxLayerElement::eDIRECT: position = entry; return true;
    case KFbxLayerElement::eINDEX_TO_DIRECT: position = element.GetIndexArray().GetAt(entry); return true;
    default: return false;
    }
}

bool uvOf(const KFbxLayerElementUV& element, int m, int c, glm::vec2& uv) {
    int position;
    if (!elementPosition(element, m, c, position)) return false;
    KFbxVector2 value = element.GetDirectArray().GetAt(position);
    uv = glm::vec2(static_cast<float>(value[0]), static_cast<float>(value[1]));
    return true;
}

template <typename T> void zeroArray(T* array, int count) {
    if (array != nullptr && count > 0) std::memset(array, 0, sizeof(T) * static_cast<size_t>(count));
}

glm::vec3 toVec3(const KFbxVector4& v) {
    return glm::vec3(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]));
}

// Turns normals about X by the first Euler angle, then Y, then Z. Each turn
// is the matrix that glm::rotate builds for a vector, made once per mesh
// instead of once per normal; the results are the same to the bit.
class NormalTurn {
public:
    explicit NormalTurn(const KFbxVector4& degrees)
        : aboutX(turn(degrees[0], glm::vec3(1, 0, 0))),
          aboutY(turn(degrees[1], glm::vec3(0, 1, 0))),
          aboutZ(turn(degrees[2], glm::vec3(0, 0, 1))) {}
    glm::vec3 apply(const glm::vec3& n) const { return aboutZ * (aboutY * (aboutX * n)); }

private:
    static glm::mat3 turn(double degrees, const glm::vec3& axis) {
        return glm::mat3(glm::rotate(glm::mat4(1.0f), glm::radians(static_cast<float>(degrees)), axis));
    }
    glm::mat3 aboutX, aboutY, aboutZ;
};

// Layer 0's normal element, copied in element order (at most n entries).
void copyControlPointNormals(Model* model, const KFbxLayerElementNormal* normals, int n) {
    if (normals == nullptr) return;
    int length = normals->GetDirectArray().GetCount();
    if (length > n) std::printf("buffer overflow INC normalsB\n");
    for (int i = 0; i < length && i < n; ++i)
        model->controlPointNormals[i] = toVec3(normals->GetDirectArray().GetAt(i));
}

// A texture coordinate per control point, from the corners of the triangles.
// A control point that lies past the n entries of the array is skipped.
void fillControlPointUVs(Model* model, KFbxMesh* mesh, const KFbxLayerElementUV* uvs, int n) {
    if (uvs == nullptr) return;
    for (int t = 0; t < n / 3; ++t)
        for (int k = 0; k < 3; ++k) {
            int m = 3 * t + k;
            int c = model->controlPointIndices[m];
            if (c < 0 || c >= n) continue;
            // The coordinate comes from corner k of polygon t, which is the
            // same polygon vertex as position m when the mesh is all triangles.
            glm::vec2 uv(0.0f, 0.0f);
            int corner = mesh->GetPolygonVertex(t, k);
            if (corner >= 0) uvOf(*uvs, mesh->GetPolygonVertexIndex(t) + k, corner, uv);
            model->controlPointUVs[c] = uv;
        }
}

// The normal that one layer gives a polygon vertex; false when it gives none.
bool layerNormal(KFbxMesh* mesh, const KFbxLayerElementNormal& element, const KFbxLayerElementNormal* layer0,
                 int p, int v, int m, int c, bool negate, const NormalTurn& turn, glm::vec3& normal) {
    if (element.GetMappingMode() == KFbxLayerElement::eBY_POLYGON_VERTEX) {
        if (element.GetReferenceMode() == KFbxLayerElement::eDIRECT) {
            KFbxVector4 n(0.0, 0.0, 0.0, 0.0);
            mesh->GetPolygonVertexNormal(p, v, n);
            glm::vec3 fileNormal = toVec3(n);
            normal = turn.apply(negate ? -fileNormal : fileNormal);
            return true;
        }
        if (element.GetReferenceMode() == KFbxLayerElement::eINDEX_TO_DIRECT) {
            normal = toVec3(element.GetDirectArray().GetAt(element.GetIndexArray().GetAt(m)));
            return true;
        }
        return false;
    }
    if (layer0 == nullptr || layer0->GetMappingMode() != KFbxLayerElement::eBY_CONTROL_POINT) return false;
    int position = layer0->GetReferenceMode() == KFbxLayerElement::eINDEX_TO_DIRECT
                       ? layer0->GetIndexArray().GetAt(c)
                       : c;
    normal = toVec3(layer0->GetDirectArray().GetAt(position));
    return true;
}

} // namespace

ModelImporter::ModelImporter() : negateNormals(false), sdkObjectsLive(false) {
    clearModelList();
    createSdkObjects();
    imageLoader = new ImageLoader();
}

ModelImporter::~ModelImporter() {
    while (firstModel != nullptr) {
        Model* model = firstModel;
        firstModel = model->getNext();
        delete model;
    }
    if (sdkObjectsLive) manager->Destroy();
    delete imageLoader;
}

void ModelImporter::createSdkObjects() {
    manager = KFbxSdkManager::Create();
    scene = KFbxScene::Create(manager, "Scene");
    importer = KFbxImporter::Create(manager, "Importer");
    sdkObjectsLive = true;
}

void ModelImporter::clearModelList() {
    firstModel = nullptr;
    lastModel = nullptr;
}

void ModelImporter::appendModel() {
    Model* model = new Model();
    if (firstModel == nullptr)
        firstModel = model;
    else
        lastModel->setNext(model);
    lastModel = model;
}

void ModelImporter::loadFile(const char* path, bool negate) {
    checkDebugHeap();
    negateNormals = negate;
    // A second load on the same importer gets SDK objects of its own.
    if (!sdkObjectsLive) createSdkObjects();
    if (!importer->Initialize(path, -1, manager->GetIOSettings()))
        std::printf("Probleme beim Initialiesieren des Files.\n");
    manager->SetIOSettings(KFbxIOSettings::Create(manager, IOSROOT));
    if (!importer->Import(scene, false)) std::printf("Probleme beim Importieren des Files in die Szene.\n");
    checkDebugHeap();
    traverseScene(scene);
    if (manager != nullptr) manager->Destroy();
    sdkObjectsLive = false;
}

void ModelImporter::traverseScene(KFbxScene* walked) {
    KFbxNode* root = walked->GetRootNode();
    if (root == nullptr) return;
    for (int i = 0; i < root->GetChildCount(); ++i) traverseNode(root->GetChild(i));
}

void ModelImporter::traverseNode(KFbxNode* node) {
    printNode(node);
    for (int i = 0; i < node->GetChildCount(); ++i) traverseNode(node->GetChild(i));
}

void ModelImporter::printNode(KFbxNode* node) {
    std::printf("%s\n", node->GetName());
    KFbxNodeAttribute* attribute = node->GetNodeAttribute();
    if (attribute == nullptr) {
        std::printf(" (No node attribute type)\n");
        return;
    }
    switch (attribute->GetAttributeType()) {
    case KFbxNodeAttribute::eMARKER: std::printf(" (Marker)\n"); break;
    case KFbxNodeAttribute::eSKELETON: std::printf(" (Skeleton)\n"); break;
    case KFbxNodeAttribute::eMESH:
        std::printf(" (Mesh)\n");
        addMesh(node);
        break;
    case KFbxNodeAttribute::eCAMERA: std::printf(" (Camera)\n"); break;
    case KFbxNodeAttribute::eLIGHT: std::printf(" (Light)\n"); break;
    case KFbxNodeAttribute::eTRIM_NURBS_SURFACE: std::printf(" (Trim nurbs surface)\n"); break;
    case KFbxNodeAttribute::eBOUNDARY: std::printf(" (Boundary)\n"); break;
    default: break;
    }
}

void ModelImporter::addMesh(KFbxNode* node) {
    KFbxMesh* mesh = node->GetMesh();
    if (mesh == nullptr) return;
    appendModel();
    extractMesh(mesh);
    loadMaterials(node);
}

void ModelImporter::loadMaterials(KFbxNode* node) {
    std::printf("\n");
    for (int i = 0; i < node->GetSrcObjectCount(KFbxSurfaceMaterial::ClassId); ++i) {
        KFbxObject* material = node->GetSrcObject(KFbxSurfaceMaterial::ClassId, i);
        if (material == nullptr) continue;
        KFbxProperty diffuse = material->FindProperty(KFbxSurfaceMaterial::sDiffuse);
        if (!diffuse.IsValid()) continue;
        for (int j = 0; j < diffuse.GetSrcObjectCount(KFbxTexture::ClassId); ++j) {
            KFbxTexture* texture = KFbxCast<KFbxTexture>(diffuse.GetSrcObject(KFbxTexture::ClassId, j));
            if (texture == nullptr) continue;
            lastModel->createTexture(imageLoader->loadImage(texture->GetRelativeFileName()));
        }
    }
}

KFbxXMatrix ModelImporter::getGlobalTransform(KFbxNode* node) {
    fbxDouble3 t = node->LclTranslation.Get();
    fbxDouble3 r = node->LclRotation.Get();
    fbxDouble3 s = node->LclScaling.Get();
    KFbxXMatrix translation, rotation, scaling;
    translation.SetIdentity();
    translation.SetT(KFbxVector4(t[0], t[1], t[2]));
    rotation.SetIdentity();
    rotation.SetR(KFbxVector4(r[0], r[1], r[2]));
    scaling.SetIdentity();
    scaling.SetS(KFbxVector4(s[0], s[1], s[2]));
    KFbxXMatrix local = translation * rotation * scaling;
    KFbxNode* parent = node->GetParent();
    return parent != nullptr ? getGlobalTransform(parent) * local : local;
}

void ModelImporter::extractMesh(KFbxMesh* mesh) {
    Model* model = lastModel;
    checkDebugHeap();
    KFbxVector4* points = mesh->GetControlPoints();
    const int pointCount = mesh->GetControlPointsCount();
    KFbxNode* node = mesh->GetNode(0);
    KFbxXMatrix global = node != nullptr ? getGlobalTransform(node) : KFbxXMatrix();
    KFbxVector4 rotation = global.GetR();
    checkDebugHeap();
    for (int i = 0; i < pointCount; ++i) points[i] = global.MultT(points[i]);
    checkDebugHeap();

    const int n = mesh->GetPolygonVertexCount();
    model->setControlPointCount(pointCount);
    model->setPolygonVertexCount(n);
    model->allocateArrays();
    // Entries that no layer writes stay zero.
    zeroArray(model->normals, n);
    zeroArray(model->uvs, n);
    zeroArray(model->controlPointNormals, n);
    zeroArray(model->controlPointUVs, n);
    checkDebugHeap();

    for (int i = 0; i < pointCount; ++i)
        model->controlPoints[i] = glm::vec4(toVec3(points[i]), 1.0f);
    const int* polygonVertices = mesh->GetPolygonVertices();
    for (int m = 0; m < n; ++m) model->controlPointIndices[m] = polygonVertices[m];
    checkDebugHeap();

    // A mesh without layer 0, or whose layer 0 lacks normals or texture
    // coordinates, skips the steps that need them.
    KFbxLayer* layer0 = mesh->GetLayer(0);
    const KFbxLayerElementNormal* normals0 = layer0 ? layer0->GetNormals() : nullptr;
    const KFbxLayerElementUV* uvs0 = layer0 ? layer0->GetUVs(KFbxLayerElement::eDIFFUSE_TEXTURES) : nullptr;
    copyControlPointNormals(model, normals0, n);
    if (uvs0 != nullptr && uvs0->GetDirectArray().GetCount() > n) std::printf("buffer overflow INC uvVectorsB\n");
    checkDebugHeap();
    fillControlPointUVs(model, mesh, uvs0, n);
    checkDebugHeap();
    fillPolygonVertices(mesh, points, rotation);
}

// Position, texture coordinate and normal of every polygon vertex, each
// layer in turn; the last layer that supplies a value wins.
void ModelImporter::fillPolygonVertices(KFbxMesh* mesh, const KFbxVector4* points, const KFbxVector4& rotation) {
    Model* model = lastModel;
    const NormalTurn turn(rotation);
    KFbxLayer* layer0 = mesh->GetLayer(0);
    const KFbxLayerElementNormal* normals0 = layer0 ? layer0->GetNormals() : nullptr;
    // The elements of each layer, looked up once for the whole mesh.
    std::vector<std::pair<const KFbxLayerElementUV*, const KFbxLayerElementNormal*>> layers;
    for (int l = 0; l < mesh->GetLayerCount(); ++l)
        layers.emplace_back(mesh->GetLayer(l)->GetUVs(KFbxLayerElement::eDIFFUSE_TEXTURES), mesh->GetLayer(l)->GetNormals());
    const int* polygonVertices = mesh->GetPolygonVertices();
    int m = 0;
    for (int p = 0; p < mesh->GetPolygonCount(); ++p) {
        const int size = mesh->GetPolygonSize(p);
        for (int v = 0; v < size; ++v, ++m) {
            const int c = polygonVertices[m];
            model->positions[m] = glm::vec4(toVec3(points[c]), 1.0f);
            for (const auto& layer : layers) {
                if (layer.first != nullptr) uvOf(*layer.first, m, c, model->uvs[m]);
                if (layer.second != nullptr)
                    layerNormal(mesh, *layer.second, normals0, p, v, m, c, negateNormals, turn, model->normals[m]);
            }
        }
    }
}
