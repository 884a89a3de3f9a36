#include "kfbxmesh.h"

#include "kfbxlayerelementnormal.h"
#include "kfbxsdkmanager.h"

const kFbxClassId KFbxMesh::ClassId("KFbxMesh", &KFbxLayerContainer::ClassId);

KFbxMesh::KFbxMesh(KFbxSdkManager* manager, const char* name)
    : KFbxLayerContainer(manager, name, ClassId, eMESH) {}

KFbxMesh* KFbxMesh::Create(KFbxSdkManager* manager, const char* name) {
    if (manager == nullptr) return nullptr;
    return manager->Adopt(new KFbxMesh(manager, name));
}

void KFbxMesh::InitControlPoints(int count) {
    controlPoints.assign(count > 0 ? static_cast<size_t>(count) : 0, KFbxVector4());
}

void KFbxMesh::SetControlPointAt(const KFbxVector4& point, int index) {
    if (index >= 0 && index < GetControlPointsCount()) controlPoints[static_cast<size_t>(index)] = point;
}

bool KFbxMesh::SetPolygons(FbxBuffer<int>&& vertexIndices, FbxBuffer<int>&& starts) {
    const int pointCount = GetControlPointsCount();
    for (int index : vertexIndices)
        if (index < 0 || index >= pointCount) return false;
    int previous = -1;
    for (int start : starts) {
        if (start <= previous || start >= static_cast<int>(vertexIndices.size())) return false;
        previous = start;
    }
    if (!starts.empty() && starts[0] != 0) return false;
    polygonVertices = std::move(vertexIndices);
    polygonStarts = std::move(starts);
    return true;
}

int KFbxMesh::positionOf(int polygon, int vertex) const {
    int size = GetPolygonSize(polygon);
    if (size < 0 || vertex < 0 || vertex >= size) return -1;
    return polygonStarts[static_cast<size_t>(polygon)] + vertex;
}

int KFbxMesh::GetPolygonVertex(int polygon, int vertex) const {
    int position = positionOf(polygon, vertex);
    return position < 0 ? -1 : polygonVertices[static_cast<size_t>(position)];
}

bool KFbxMesh::GetPolygonVertexNormal(int polygon, int vertex, KFbxVector4& normal) const {
    KFbxLayer* layer = GetLayer(0);
    const KFbxLayerElementNormal* element = layer ? layer->GetNormals() : nullptr;
    int position = positionOf(polygon, vertex);
    if (element == nullptr || position < 0) return false;
    switch (element->GetMappingMode()) {
    case KFbxLayerElement::eBY_POLYGON_VERTEX:
        normal = element->GetValueForEntry(position);
        return true;
    case KFbxLayerElement::eBY_CONTROL_POINT:
        normal = element->GetValueForEntry(polygonVertices[static_cast<size_t>(position)]);
        return true;
    default:
        return false;
    }
}
