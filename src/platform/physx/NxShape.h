#pragma once
// A shape of an actor. Its global pose is the actor's pose times its local
// pose. The is...() queries return the shape as its kind, or null.
#include "NxEnums.h"

class NxActor;
class NxBoxShape;
class NxSphereShape;
class NxPlaneShape;
class NxConvexShape;
class NxTriangleMeshShape;

class NxShape {
public:
    virtual NxActor& getActor() const = 0;
    virtual NxShapeType getType() const = 0;

    virtual NxMat34 getGlobalPose() const = 0;
    virtual NxVec3 getGlobalPosition() const = 0;
    virtual NxMat33 getGlobalOrientation() const = 0;
    // Moves the actor so that this shape lands at the given position.
    virtual void setGlobalPosition(const NxVec3& position) = 0;
    virtual void setGlobalPose(const NxMat34& pose) = 0;
    virtual NxMat34 getLocalPose() const = 0;
    virtual NxVec3 getLocalPosition() const = 0;

    virtual bool getFlag(NxShapeFlag flag) const = 0;
    // Trigger bits and collision switches take effect at the next step.
    virtual void setFlag(NxShapeFlag flag, bool value) = 0;
    virtual NxMaterialIndex getMaterial() const = 0;
    virtual void setMaterial(NxMaterialIndex index) = 0;
    virtual NxCollisionGroup getGroup() const = 0;
    virtual const char* getName() const = 0;
    virtual void setName(const char* name) = 0;

    virtual NxBoxShape* isBox() = 0;
    virtual NxSphereShape* isSphere() = 0;
    virtual NxPlaneShape* isPlane() = 0;
    virtual NxConvexShape* isConvexMesh() = 0;
    virtual NxTriangleMeshShape* isTriangleMesh() = 0;

    void* userData = 0;  // the game's, never touched by the SDK

protected:
    virtual ~NxShape() {}
};
