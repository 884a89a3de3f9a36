/*
 * A scene shape that is a box, giving read-only access to its half extents.
 */
#pragma once
#include "NxShape.h"

class NxBoxShape : public NxShape {
public:
    virtual NxVec3 getDimensions() const = 0;  // half extents
};
