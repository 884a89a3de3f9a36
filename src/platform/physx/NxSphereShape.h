/*
 * Sphere shape, adding only its radius to the NxShape queries.
 */
#pragma once
#include "NxShape.h"

class NxSphereShape : public NxShape {
public:
    virtual NxReal getRadius() const = 0;
};
