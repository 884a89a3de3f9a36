/*
 * isValid checks the counts, pointers and strides that must hold before the arrays are read, and
 * it skips the triangle checks when the hull is to be computed.
 */
#pragma once
// Points (and, without NX_CF_COMPUTE_CONVEX, the hull's triangles) handed
// to the cooker (NxCookConvexMesh), or filled from a cooked convex mesh.
#include "NxEnums.h"

class NxConvexMeshDesc {
public:
    NxU32 numVertices;          // 0
    NxU32 numTriangles;         // 0
    NxU32 pointStrideBytes;     // 0
    NxU32 triangleStrideBytes;  // 0
    const void* points;         // null
    const void* triangles;      // null
    NxU32 flags;                // 0

    NxConvexMeshDesc() { setToDefault(); }

    void setToDefault() {
        numVertices = 0;
        numTriangles = 0;
        pointStrideBytes = 0;
        triangleStrideBytes = 0;
        points = 0;
        triangles = 0;
        flags = 0;
    }

    bool isValid() const {
        // A stride may be larger than one point, so points can sit inside larger vertex records.
        if (numVertices < 3 || !points || pointStrideBytes < 3 * sizeof(NxReal)) return false;
        bool shortIndices = (flags & NX_CF_16_BIT_INDICES) != 0;
        // 16-bit indices cannot name every point beyond 0xffff.
        if (shortIndices && numVertices > 0xffff) return false;
        // With a computed hull the triangle fields are never read, so they may stay null.
        if (flags & NX_CF_COMPUTE_CONVEX) return true;
        // A closed hull needs at least four triangles, as a tetrahedron has.
        if (numTriangles < 4 || !triangles) return false;
        // Each triangle holds three indices of the size the flag chooses.
        NxU32 minTriangleStride = shortIndices ? 3 * sizeof(NxU16) : 3 * sizeof(NxU32);
        return triangleStrideBytes >= minTriangleStride;
    }
};
