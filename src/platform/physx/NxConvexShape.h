/*
 * A scene shape made from a cooked convex mesh, which both accessors return by reference.
 */
#pragma once
#include "NxConvexMesh.h"
#include "NxShape.h"

class NxConvexShape : public NxShape {
public:
    virtual NxConvexMesh& getConvexMesh() = 0;
    virtual const NxConvexMesh& getConvexMesh() const = 0;
};
