#pragma once
// An infinite plane: the points p with normal . p = d are its surface, the
// half space below it is solid. Static actors only.
#include "NxShapeDesc.h"

class NxPlaneShapeDesc : public NxShapeDesc {
public:
    NxVec3 normal;  // (0, 1, 0)
    NxReal d;       // 0

    NxPlaneShapeDesc() : NxShapeDesc(NX_SHAPE_PLANE) { setToDefault(); }
    void setToDefault() override {
        NxShapeDesc::setToDefault();
        normal.set(0.0f, 1.0f, 0.0f);
        d = 0.0f;
    }
    bool isValid() const override {
        if (!normal.isFinite() || !std::isfinite(d)) return false;
        if (normal.magnitudeSquared() <= 0.0f) return false;
        return NxShapeDesc::isValid();
    }
};
