#pragma once
// Base of the shape descriptors. A shape is placed relative to its actor by
// localPose; it collides unless it is a trigger (NX_TRIGGER_ENABLE bits).
#include "NxEnums.h"

class NxShapeDesc {
public:
    NxMat34 localPose;         // identity
    NxU32 shapeFlags;          // NX_SF_VISUALIZATION
    NxCollisionGroup group;    // 0
    NxMaterialIndex materialIndex;  // 0: the scene's default material
    NxReal density;            // 1: used when the actor gives no density and no body mass
    NxReal mass;               // -1: none; a positive value overrides density
    NxReal skinWidth;          // -1: the SDK's NX_SKIN_WIDTH
    void* userData;            // null; handed on to NxShape::userData
    const char* name;          // null; held by pointer, not copied

    virtual ~NxShapeDesc() {}
    NxShapeType getType() const { return type; }

    virtual void setToDefault() {
        localPose.id();
        shapeFlags = NX_SF_VISUALIZATION;
        group = 0;
        materialIndex = 0;
        density = 1.0f;
        mass = -1.0f;
        skinWidth = -1.0f;
        userData = 0;
        name = 0;
    }

    virtual bool isValid() const {
        if (!localPose.M.isFinite() || !localPose.t.isFinite()) return false;
        if (group >= 32) return false;
        if (density < 0.0f && mass <= 0.0f) return false;
        if (skinWidth != -1.0f && skinWidth < 0.0f) return false;
        return true;
    }

protected:
    explicit NxShapeDesc(NxShapeType t) : type(t) { NxShapeDesc::setToDefault(); }
    NxShapeDesc(const NxShapeDesc&) = default;
    NxShapeDesc& operator=(const NxShapeDesc&) = default;

private:
    NxShapeType type;
};
