/*
 * Triangle mesh shape, handing out the cooked mesh it uses, mutable or const.
 */
#pragma once
#include "NxShape.h"
#include "NxTriangleMesh.h"

class NxTriangleMeshShape : public NxShape {
public:
    virtual NxTriangleMesh& getTriangleMesh() = 0;
    virtual const NxTriangleMesh& getTriangleMesh() const = 0;
};
