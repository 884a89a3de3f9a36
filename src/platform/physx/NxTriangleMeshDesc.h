#pragma once
// Points and triangles handed to the cooker (NxCookTriangleMesh), or filled
// from a cooked mesh (NxTriangleMesh::saveToDesc). Nothing is copied: the
// arrays must live while the descriptor is used.
#include "NxEnums.h"

class NxTriangleMeshDesc {
public:
    NxU32 numVertices;          // 0
    NxU32 numTriangles;         // 0
    NxU32 pointStrideBytes;     // 0; at least 12 (x, y, z floats first)
    NxU32 triangleStrideBytes;  // 0; at least 12 (6 with 16-bit indices)
    const void* points;         // null
    const void* triangles;      // null; three indices per triangle
    NxU32 flags;                // 0: 32-bit indices (NX_MF_16_BIT_INDICES for 16-bit)
    NxU32 materialIndexStride;  // 0; stored, no effect
    const void* materialIndices;  // null
    NxReal convexEdgeThreshold;   // 0.001

    NxTriangleMeshDesc() { setToDefault(); }

    void setToDefault() {
        numVertices = 0;
        numTriangles = 0;
        pointStrideBytes = 0;
        triangleStrideBytes = 0;
        points = 0;
        triangles = 0;
        flags = 0;
        materialIndexStride = 0;
        materialIndices = 0;
        convexEdgeThreshold = 0.001f;
    }

    // Checks the layout only; cooking also checks that every index names
    // one of the points.
    bool isValid() const {
        if (numVertices < 3 || !points || pointStrideBytes < 3 * sizeof(NxReal)) return false;
        if (numTriangles < 1 || !triangles) return false;
        bool shortIndices = (flags & NX_MF_16_BIT_INDICES) != 0;
        if (shortIndices && numVertices > 0xffff) return false;
        NxU32 minTriangleStride = shortIndices ? 3 * sizeof(NxU16) : 3 * sizeof(NxU32);
        if (triangleStrideBytes < minTriangleStride) return false;
        if (materialIndices && materialIndexStride < sizeof(NxMaterialIndex)) return false;
        return true;
    }
};
