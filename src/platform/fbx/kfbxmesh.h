#pragma once
// A polygon mesh: control points, polygons as runs of control-point indices,
// and layers of normals and texture coordinates.
#include <vector>

#include "fbxbuffer.h"
#include "kfbxlayercontainer.h"
#include "kfbxvector4.h"

class KFbxMesh : public KFbxLayerContainer {
public:
    static const kFbxClassId ClassId;
    static KFbxMesh* Create(KFbxSdkManager* manager, const char* name);

    // Control points; the array is the mesh's own and may be written.
    int GetControlPointsCount() const { return static_cast<int>(controlPoints.size()); }
    KFbxVector4* GetControlPoints() { return controlPoints.data(); }
    void InitControlPoints(int count);
    void SetControlPointAt(const KFbxVector4& point, int index);

    // Replaces the polygons: the control-point index of every polygon vertex,
    // polygons one after another, and where each polygon starts among them.
    // Refused (and the mesh left unchanged) when an index names no control
    // point or the starts do not rise from 0 within the indices.
    bool SetPolygons(FbxBuffer<int>&& vertexIndices, FbxBuffer<int>&& polygonStarts);

    int GetPolygonCount() const { return static_cast<int>(polygonStarts.size()); }
    // -1 for a polygon that does not exist. Inline, as both are asked for
    // every polygon of a large mesh.
    int GetPolygonSize(int polygon) const {
        if (polygon < 0 || polygon >= GetPolygonCount()) return -1;
        const size_t p = static_cast<size_t>(polygon);
        const int end = (p + 1 < polygonStarts.size()) ? polygonStarts[p + 1] : GetPolygonVertexCount();
        return end - polygonStarts[p];
    }
    // Position of the polygon's first vertex in the polygon-vertex array, or -1.
    int GetPolygonVertexIndex(int polygon) const {
        if (polygon < 0 || polygon >= GetPolygonCount()) return -1;
        return polygonStarts[static_cast<size_t>(polygon)];
    }
    // Control point of corner `vertex` of the polygon, or -1.
    int GetPolygonVertex(int polygon, int vertex) const;
    int GetPolygonVertexCount() const { return static_cast<int>(polygonVertices.size()); }
    int* GetPolygonVertices() { return polygonVertices.data(); }

    // Layer 0's normal of a polygon vertex, by layer 0's mapping and reference
    // mode; false when layer 0 has no normals or the polygon vertex does not exist.
    bool GetPolygonVertexNormal(int polygon, int vertex, KFbxVector4& normal) const;

private:
    static const size_t kCheckedPerSlice = 65536;

    KFbxMesh(KFbxSdkManager* manager, const char* name);
    int positionOf(int polygon, int vertex) const;

    FbxBuffer<KFbxVector4> controlPoints;
    FbxBuffer<int> polygonVertices;
    FbxBuffer<int> polygonStarts;
};
