/*
 * Descriptor of a box shape: the half extents plus the common shape fields.
 */
#pragma once
#include "NxShapeDesc.h"

class NxBoxShapeDesc : public NxShapeDesc {
public:
    NxVec3 dimensions;  // half extents along the local axes; (0, 0, 0)

    NxBoxShapeDesc() : NxShapeDesc(NX_SHAPE_BOX) { setToDefault(); }
    void setToDefault() override {
        NxShapeDesc::setToDefault();
        dimensions.zero();
    }
    bool isValid() const override {
        if (!dimensions.isFinite()) return false;
        // Zero half extents pass, so a flat box is valid; NaN is already caught by isFinite.
        if (dimensions.x < 0.0f || dimensions.y < 0.0f || dimensions.z < 0.0f) return false;
        return NxShapeDesc::isValid();
    }
};
