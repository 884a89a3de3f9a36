#pragma once
// The game's record on every shape (NxShape::userData), attached when the
// world starts. A convex or triangle-mesh shape keeps a description of its
// cooked mesh here.
#include "NxPhysics.h"

class ShapeUserData {
public:
    ShapeUserData() : index(0), meshDesc(0), pose(true) {}

    // Deletes the mesh description as the kind the shape's type says it is.
    void releaseMeshDesc(NxShapeType type);

    NxI32 index;     // 0 for the actor's last shape, counting up towards the first
    void* meshDesc;  // NxConvexMeshDesc or NxTriangleMeshDesc; null for other shapes
    NxMat34 pose;
};
