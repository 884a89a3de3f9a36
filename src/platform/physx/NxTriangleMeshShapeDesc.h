#pragma once
// A shape of a cooked triangle mesh (NxPhysicsSDK::createTriangleMesh).
// Static actors only.
#include "NxShapeDesc.h"

class NxTriangleMesh;

class NxTriangleMeshShapeDesc : public NxShapeDesc {
public:
    NxTriangleMesh* meshData;         // null; must be set
    NxU32 meshFlags;                  // 0
    NxMeshPagingMode meshPagingMode;  // NX_MESH_PAGING_MANUAL; stored, no effect

    NxTriangleMeshShapeDesc() : NxShapeDesc(NX_SHAPE_MESH) { setToDefault(); }
    void setToDefault() override {
        NxShapeDesc::setToDefault();
        meshData = 0;
        meshFlags = 0;
        meshPagingMode = NX_MESH_PAGING_MANUAL;
    }
    bool isValid() const override {
        if (!meshData) return false;
        return NxShapeDesc::isValid();
    }
};
