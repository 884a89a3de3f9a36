#pragma once
// The byte form of a cooked mesh, as the cooker writes it and mesh creation
// reads it back:
//   kind (4 bytes), version, point count, triangle count   (dwords)
//   points: x, y, z floats each
//   triangles: three dword point indices each
//   checksum of everything above, end marker                (dwords)
// Reading refuses anything that is not one whole, consistent mesh.
#include "NxStream.h"
#include "sdkallocator.h"

class CookedMesh {
public:
    static const NxU32 kTriangleMeshKind = 0x4D545654;  // "TVTM"
    static const NxU32 kConvexMeshKind = 0x4D435654;    // "TVCM"
    static const NxU32 kMaxCount = 1u << 20;            // points or triangles

    SdkVector<NxReal> points;    // x, y, z per point
    SdkVector<NxU32> triangles;  // three indices per triangle

    NxU32 pointCount() const { return (NxU32)(points.size() / 3); }
    NxU32 triangleCount() const { return (NxU32)(triangles.size() / 3); }

    // Gathers points and triangles from a descriptor's strided arrays.
    // False when a point is not finite or an index names no point.
    bool gather(const void* pointData, NxU32 pointStride, NxU32 numPoints, const void* triangleData,
                NxU32 triangleStride, NxU32 numTriangles, bool shortIndices, bool flipNormals);

    void write(NxU32 kind, NxStream& stream) const;
    bool read(NxU32 kind, const NxStream& stream);

    // Fills a triangle or convex mesh descriptor with the mesh's own arrays:
    // 12-byte points, 32-bit triangles.
    template <class MeshDesc>
    void describe(MeshDesc& desc) const {
        desc.numVertices = pointCount();
        desc.numTriangles = triangleCount();
        desc.pointStrideBytes = 3 * sizeof(NxReal);
        desc.triangleStrideBytes = 3 * sizeof(NxU32);
        desc.points = points.data();
        desc.triangles = triangles.data();
        desc.flags = 0;
    }

private:
    bool isConsistent() const;
};
