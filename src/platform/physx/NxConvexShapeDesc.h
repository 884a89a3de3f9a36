#pragma once
// A shape of a cooked convex mesh (NxPhysicsSDK::createConvexMesh).
#include "NxShapeDesc.h"

class NxConvexMesh;

class NxConvexShapeDesc : public NxShapeDesc {
public:
    NxConvexMesh* meshData;  // null; must be set
    NxU32 meshFlags;         // 0

    NxConvexShapeDesc() : NxShapeDesc(NX_SHAPE_CONVEX) { setToDefault(); }
    void setToDefault() override {
        NxShapeDesc::setToDefault();
        meshData = 0;
        meshFlags = 0;
    }
    bool isValid() const override {
        if (!meshData) return false;
        return NxShapeDesc::isValid();
    }
};
