#pragma once
// Surface values of a material. Where two shapes touch, each value is the
// average of the two shapes' values; a body slides with the dynamic friction.
#include "NxEnums.h"

class NxMaterial {
public:
    virtual NxMaterialIndex getMaterialIndex() = 0;
    virtual void setRestitution(NxReal restitution) = 0;
    virtual NxReal getRestitution() const = 0;
    virtual void setStaticFriction(NxReal coefficient) = 0;
    virtual NxReal getStaticFriction() const = 0;
    virtual void setDynamicFriction(NxReal coefficient) = 0;
    virtual NxReal getDynamicFriction() const = 0;

    void* userData = 0;

protected:
    virtual ~NxMaterial() {}
};
