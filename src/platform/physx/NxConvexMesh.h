#pragma once
// A cooked convex mesh (the hull's points and triangles), made by
// NxPhysicsSDK::createConvexMesh.
#include "NxConvexMeshDesc.h"

class NxConvexMesh {
public:
    // Fills the descriptor with the hull's points (12-byte stride) and
    // 32-bit triangles; the arrays stay owned by the mesh.
    virtual bool saveToDesc(NxConvexMeshDesc& desc) const = 0;
    virtual NxU32 getReferenceCount() = 0;

protected:
    virtual ~NxConvexMesh() {}
};
