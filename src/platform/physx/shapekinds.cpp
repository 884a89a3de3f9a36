/*
 * Each shape constructor keeps the descriptor's size data in its own field. It then builds the
 * matching Bullet collision shape and passes it to setCollision along with a flag, a volume and an
 * offset. Mesh shapes take their collision shape from the mesh object they are given.
 */
#include "shapekinds.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/CollisionShapes/btStaticPlaneShape.h>

#include "bulletconvexmesh.h"
#include "bulletmath.h"
#include "bullettrianglemesh.h"

namespace {
const NxReal kPi = 3.14159265358979f;
}

BulletBoxShape::BulletBoxShape(BulletActor& owner, const NxBoxShapeDesc& desc)
    : ShapeOf<NxBoxShape>(owner, desc), dimensions(desc.dimensions) {
    // Dimensions are half extents, so the volume is 8·x·y·z: dimensions (1,2,3) give 48.
    setCollision(new btBoxShape(toBullet(dimensions)), true,
                 8.0f * dimensions.x * dimensions.y * dimensions.z, NxVec3());
}

BulletSphereShape::BulletSphereShape(BulletActor& owner, const NxSphereShapeDesc& desc)
    : ShapeOf<NxSphereShape>(owner, desc), radius(desc.radius) {
    // The volume is 4/3·π·r³, so a radius of 1 gives about 4.19.
    setCollision(new btSphereShape(radius), true, 4.0f / 3.0f * kPi * radius * radius * radius, NxVec3());
}

BulletPlaneShape::BulletPlaneShape(BulletActor& owner, const NxPlaneShapeDesc& desc)
    : ShapeOf<NxPlaneShape>(owner, desc), normal(desc.normal), d(desc.d) {
    NxVec3 unit = normal;
    // normalize returns the length it divided out, and dividing d by it keeps the plane in place.
    // Example: normal (0,2,0) with d 4 becomes unit normal (0,1,0) at distance 2. The stored
    // normal and d stay as given.
    NxReal length = unit.normalize();
    setCollision(new btStaticPlaneShape(toBullet(unit), d / length), true, 0, NxVec3());
}

BulletTriangleMeshShape::BulletTriangleMeshShape(BulletActor& owner, const NxTriangleMeshShapeDesc& desc,
                                                 BulletTriangleMesh& triangleMesh)
    : ShapeOf<NxTriangleMeshShape>(owner, desc), mesh(triangleMesh) {
    useTriangleMesh(&mesh);
    // The mesh's shared collision shape is passed with false and a zero volume, whereas a convex
    // shape gets a shape made with its margin, plus the mesh's volume and centroid.
    setCollision(mesh.collisionShape(), false, 0, NxVec3());
}

BulletConvexShape::BulletConvexShape(BulletActor& owner, const NxConvexShapeDesc& desc,
                                     BulletConvexMesh& convexMesh, NxReal margin)
    : ShapeOf<NxConvexShape>(owner, desc), mesh(convexMesh) {
    useConvexMesh(&mesh);
    setCollision(mesh.createCollisionShape(margin), true, mesh.volume(), mesh.centroid());
}
