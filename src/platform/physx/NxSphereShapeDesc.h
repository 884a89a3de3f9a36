/*
 * Sphere descriptor: a radius on top of the common shape settings.
 */
#pragma once
#include "NxShapeDesc.h"

class NxSphereShapeDesc : public NxShapeDesc {
public:
    NxReal radius;  // 1

    NxSphereShapeDesc() : NxShapeDesc(NX_SHAPE_SPHERE) { setToDefault(); }
    void setToDefault() override {
        NxShapeDesc::setToDefault();
        radius = 1.0f;
    }
    bool isValid() const override {
        // Written as a negated test so that NaN also fails; a radius of zero passes.
        if (!(radius >= 0.0f) || !std::isfinite(radius)) return false;
        return NxShapeDesc::isValid();
    }
};
