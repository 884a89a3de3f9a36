/*
 * Stores a mesh's control points and its polygons as two flat arrays: the control-point index of
 * each polygon vertex, and the position where each polygon starts among them. SetPolygons checks
 * both arrays in slices on the worker pool before taking them, so later look-ups can index without
 * range checks. positionOf turns a polygon and corner into a polygon-vertex position, and
 * GetPolygonVertex and GetPolygonVertexNormal both read through it.
 */
#include "kfbxmesh.h"

#include <atomic>

#include "fbxworkerpool.h"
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
    // A negative count gives an empty array; every point starts as (0, 0, 0, 1), so any earlier
    // points are lost.
    controlPoints.assign(count > 0 ? static_cast<size_t>(count) : 0, KFbxVector4());
}

void KFbxMesh::SetControlPointAt(const KFbxVector4& point, int index) {
    // An index outside the array is ignored silently.
    if (index >= 0 && index < GetControlPointsCount()) controlPoints[static_cast<size_t>(index)] = point;
}

// Checked in slices, side by side, as a large mesh has millions of indices.
bool KFbxMesh::SetPolygons(FbxBuffer<int>&& vertexIndices, FbxBuffer<int>&& starts) {
    // Comparing as unsigned rejects negative indices in the same test: -1 becomes the largest
    // unsigned value, which is never below the count.
    const unsigned pointCount = static_cast<unsigned>(GetControlPointsCount());
    const int indexCount = static_cast<int>(vertexIndices.size());
    // Shared by all slices, which only ever clear it, so the order in which the slices finish does
    // not matter.
    std::atomic<bool> sound(true);
    FbxWorkerPool::instance().runSlices(vertexIndices.size(), kCheckedPerSlice, [&](size_t first, size_t end) {
        bool outside = false;
        for (size_t m = first; m < end; ++m) outside |= static_cast<unsigned>(vertexIndices[m]) >= pointCount;
        if (outside) sound = false;
    });
    FbxWorkerPool::instance().runSlices(starts.size(), kCheckedPerSlice, [&](size_t first, size_t end) {
        // Each slice starts from the last start of the slice before it, so the rising check also
        // holds across slice boundaries.
        int previous = first == 0 ? -1 : starts[first - 1];
        bool unordered = false;
        for (size_t p = first; p < end; ++p) {
            // Starts must rise strictly, so no polygon is empty, and each must name an existing
            // index: starts 0 and 3 with 7 indices give polygons of 3 and 4 corners.
            unordered |= starts[p] <= previous || starts[p] >= indexCount;
            previous = starts[p];
        }
        if (unordered) sound = false;
    });
    if (!sound) return false;
    // The first polygon must begin at 0, or the leading indices would belong to no polygon.
    // Nothing is moved until every check has passed, so a refusal leaves the mesh and the caller's
    // buffers as they were.
    if (!starts.empty() && starts[0] != 0) return false;
    polygonVertices = std::move(vertexIndices);
    polygonStarts = std::move(starts);
    return true;
}

int KFbxMesh::positionOf(int polygon, int vertex) const {
    int size = GetPolygonSize(polygon);
    // GetPolygonSize already gives -1 for a missing polygon; this also rejects a corner outside
    // the polygon.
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
        // By control point, the entry is the control point this corner uses, not the corner's own
        // position.
        normal = element->GetValueForEntry(polygonVertices[static_cast<size_t>(position)]);
        return true;
    default:
        return false;
    }
}
