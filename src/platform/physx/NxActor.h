#pragma once
// An actor of a scene: static (no body), dynamic, or kinematic (a body with
// NX_BF_KINEMATIC). Touch actors only between NxScene::fetchResults and the
// next NxScene::simulate.
#include "NxEnums.h"

class NxScene;
class NxShape;

class NxActor {
public:
    virtual NxScene& getScene() const = 0;
    virtual const char* getName() const = 0;  // the descriptor's pointer, or null
    virtual void setName(const char* name) = 0;

    virtual NxU32 getNbShapes() const = 0;
    virtual NxShape* const* getShapes() const = 0;

    virtual bool isDynamic() const = 0;  // has a body (kinematic ones too)
    virtual bool isSleeping() const = 0;
    virtual void wakeUp(NxReal wakeCounterValue = 20.0f * 0.02f) = 0;
    virtual void putToSleep() = 0;

    virtual NxMat34 getGlobalPose() const = 0;
    virtual NxVec3 getGlobalPosition() const = 0;
    virtual NxMat33 getGlobalOrientation() const = 0;

    // Places the actor at once, static actors included; no velocity results.
    virtual void setGlobalPose(const NxMat34& pose) = 0;
    virtual void setGlobalPosition(const NxVec3& position) = 0;
    virtual void setGlobalOrientation(const NxMat33& orientation) = 0;

    // Kinematic actors: the pose to reach over the next simulate call's
    // steps. The body gets the matching velocity, so it carries what rests
    // on it.
    virtual void moveGlobalPose(const NxMat34& pose) = 0;
    virtual void moveGlobalPosition(const NxVec3& position) = 0;
    virtual void moveGlobalOrientation(const NxMat33& orientation) = 0;

    // NX_FORCE and NX_ACCELERATION accumulate and act during the next fixed
    // step only; NX_IMPULSE and NX_VELOCITY_CHANGE change the velocity at once.
    virtual void addForce(const NxVec3& force, NxForceMode mode = NX_FORCE, bool wakeup = true) = 0;
    virtual void addTorque(const NxVec3& torque, NxForceMode mode = NX_FORCE, bool wakeup = true) = 0;

    virtual NxReal getMass() const = 0;
    virtual NxVec3 getMassSpaceInertiaTensor() const = 0;
    virtual NxVec3 getCMassGlobalPosition() const = 0;
    virtual NxVec3 getLinearVelocity() const = 0;
    virtual NxVec3 getAngularVelocity() const = 0;
    virtual void setLinearVelocity(const NxVec3& velocity) = 0;
    virtual void setAngularVelocity(const NxVec3& velocity) = 0;
    virtual NxReal getLinearDamping() const = 0;
    virtual NxReal getAngularDamping() const = 0;
    virtual void setLinearDamping(NxReal damping) = 0;
    virtual void setAngularDamping(NxReal damping) = 0;
    virtual NxU32 getSolverIterationCount() const = 0;

    virtual void raiseBodyFlag(NxBodyFlag flag) = 0;
    virtual void clearBodyFlag(NxBodyFlag flag) = 0;
    virtual bool readBodyFlag(NxBodyFlag flag) const = 0;

    void* userData = 0;  // the game's, never touched by the SDK

protected:
    virtual ~NxActor() {}
};
