/*
 * Plane shape queries: the normal and the offset d of the surface normal . p = d.
 */
#pragma once
#include "NxShape.h"

class NxPlaneShape : public NxShape {
public:
    virtual NxVec3 getNormal() const = 0;
    virtual NxReal getD() const = 0;
};
