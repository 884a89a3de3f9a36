/*
 * Adapts the SDK's shape interface onto BulletShape. ShapeOf<Kind> derives from both the SDK kind
 * and BulletShape, and it forwards each common NxShape call to BulletShape. One concrete class per
 * kind adds that kind's getters and answers its own is-query. Box dimensions, sphere radius and
 * plane normal and d are copied from the descriptor and returned unchanged. Mesh shapes hold a
 * reference to a mesh passed in, so that mesh must outlive the shape.
 */
#pragma once
// The NxShape kinds over BulletShape.
#include "NxBoxShape.h"
#include "NxBoxShapeDesc.h"
#include "NxConvexShapeDesc.h"
#include "NxPlaneShapeDesc.h"
#include "NxSphereShapeDesc.h"
#include "NxTriangleMeshShapeDesc.h"
#include "NxConvexShape.h"
#include "NxPlaneShape.h"
#include "NxSphereShape.h"
#include "NxTriangleMeshShape.h"
#include "bulletactor.h"
#include "bulletconvexmesh.h"
#include "bulletshape.h"
#include "bullettrianglemesh.h"

// The NxShape operations every kind answers alike.
template <class Kind>
class ShapeOf : public Kind, public BulletShape {
public:
    using BulletShape::operator new;
    using BulletShape::operator delete;

    // The descriptor's userData is carried over to the shape when it is built.
    ShapeOf(BulletActor& owner, const NxShapeDesc& desc) : BulletShape(owner, desc) {
        this->userData = desc.userData;
    }

    // Gives code that holds the BulletShape side the SDK view of the same object.
    NxShape& nxShape() override { return *this; }

    NxActor& getActor() const override { return BulletShape::actor(); }
    NxShapeType getType() const override { return BulletShape::type(); }
    NxMat34 getGlobalPose() const override { return globalPose(); }
    // Position and orientation are the translation and rotation parts of the pose that globalPose
    // returns.
    NxVec3 getGlobalPosition() const override { return globalPose().t; }
    NxMat33 getGlobalOrientation() const override { return globalPose().M; }
    // The qualified calls reach BulletShape's setters, which share names with these overrides;
    // unqualified, they would call themselves.
    void setGlobalPosition(const NxVec3& position) override { BulletShape::setGlobalPosition(position); }
    void setGlobalPose(const NxMat34& pose) override { BulletShape::setGlobalPose(pose); }
    NxMat34 getLocalPose() const override { return localPose(); }
    NxVec3 getLocalPosition() const override { return localPose().t; }

    bool getFlag(NxShapeFlag f) const override { return flag(f); }
    void setFlag(NxShapeFlag f, bool value) override { BulletShape::setFlag(f, value); }
    NxMaterialIndex getMaterial() const override { return materialIndex(); }
    void setMaterial(NxMaterialIndex index) override { setMaterialIndex(index); }
    NxCollisionGroup getGroup() const override { return group(); }
    const char* getName() const override { return name(); }
    void setName(const char* text) override { BulletShape::setName(text); }

    // Every is-query answers null here. Each concrete class overrides only its own kind's query to
    // return itself, so callers can test a shape's kind without a cast.
    NxBoxShape* isBox() override { return nullptr; }
    NxSphereShape* isSphere() override { return nullptr; }
    NxPlaneShape* isPlane() override { return nullptr; }
    NxConvexShape* isConvexMesh() override { return nullptr; }
    NxTriangleMeshShape* isTriangleMesh() override { return nullptr; }
};

class BulletBoxShape : public ShapeOf<NxBoxShape> {
public:
    BulletBoxShape(BulletActor& owner, const NxBoxShapeDesc& desc);
    NxBoxShape* isBox() override { return this; }
    // Returns the dimensions exactly as the descriptor gave them, which are the half extents the
    // box was built from.
    NxVec3 getDimensions() const override { return dimensions; }

private:
    NxVec3 dimensions;
};

class BulletSphereShape : public ShapeOf<NxSphereShape> {
public:
    BulletSphereShape(BulletActor& owner, const NxSphereShapeDesc& desc);
    NxSphereShape* isSphere() override { return this; }
    NxReal getRadius() const override { return radius; }

private:
    NxReal radius;
};

class BulletPlaneShape : public ShapeOf<NxPlaneShape> {
public:
    BulletPlaneShape(BulletActor& owner, const NxPlaneShapeDesc& desc);
    NxPlaneShape* isPlane() override { return this; }
    // Returns the normal as given, not the unit vector the collision plane was built from.
    NxVec3 getNormal() const override { return normal; }
    NxReal getD() const override { return d; }

private:
    NxVec3 normal;
    NxReal d;
};

class BulletTriangleMeshShape : public ShapeOf<NxTriangleMeshShape> {
public:
    BulletTriangleMeshShape(BulletActor& owner, const NxTriangleMeshShapeDesc& desc, BulletTriangleMesh& mesh);
    NxTriangleMeshShape* isTriangleMesh() override { return this; }
    // The mesh is held by reference, so every call returns the same object the constructor
    // received.
    NxTriangleMesh& getTriangleMesh() override { return mesh; }
    const NxTriangleMesh& getTriangleMesh() const override { return mesh; }

private:
    BulletTriangleMesh& mesh;
};

class BulletConvexShape : public ShapeOf<NxConvexShape> {
public:
    // The margin is passed on to the mesh when the collision shape is made and is not kept.
    BulletConvexShape(BulletActor& owner, const NxConvexShapeDesc& desc, BulletConvexMesh& mesh,
                      NxReal margin);
    NxConvexShape* isConvexMesh() override { return this; }
    NxConvexMesh& getConvexMesh() override { return mesh; }
    const NxConvexMesh& getConvexMesh() const override { return mesh; }

private:
    BulletConvexMesh& mesh;
};
