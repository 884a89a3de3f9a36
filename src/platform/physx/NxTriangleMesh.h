#pragma once
// A cooked triangle mesh, made by NxPhysicsSDK::createTriangleMesh.
#include "NxTriangleMeshDesc.h"

class NxTriangleMesh {
public:
    // Fills the descriptor with the mesh's own points (12-byte stride) and
    // 32-bit triangles; the arrays stay owned by the mesh.
    virtual bool saveToDesc(NxTriangleMeshDesc& desc) const = 0;
    virtual NxU32 getReferenceCount() = 0;

protected:
    virtual ~NxTriangleMesh() {}
};
