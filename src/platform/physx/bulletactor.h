#pragma once
// An actor over one Bullet rigid body. Its solid shapes make the body's
// collision shape (one shape as it is, several in a compound); the body's
// frame sits at the centre of mass, so the actor's pose is the body's
// transform shifted back by that centre. An actor with no solid shape (a
// trigger box) has no body at all and keeps its pose itself.
//
// Between simulate and fetchResults the step owns the body. Every read then
// (pose, velocities, sleeping) gives the shown state: the body's state when
// the step began, with the caller's changes since. Every change waits until
// the step has finished, then goes alike to the body, on top of the step's
// results, and to the shown state.
#include <LinearMath/btTransform.h>

#include "NxActor.h"
#include "NxActorDesc.h"
#include "sdkallocator.h"

class BulletScene;
class BulletShape;
class btCollisionShape;
class btCompoundShape;
class btRigidBody;

class BulletActor : public NxActor {
public:
    BT_DECLARE_ALIGNED_ALLOCATOR();

    enum Kind { Static, Dynamic, Kinematic };

    // Null when a shape cannot be made.
    static BulletActor* create(BulletScene& scene, const NxActorDesc& desc);
    ~BulletActor() override;

    NxScene& getScene() const override;
    const char* getName() const override { return name; }
    void setName(const char* text) override { name = text; }
    NxU32 getNbShapes() const override { return (NxU32)nxShapes.size(); }
    NxShape* const* getShapes() const override { return nxShapes.data(); }

    bool isDynamic() const override { return kind != Static; }
    bool isSleeping() const override;
    void wakeUp(NxReal wakeCounterValue) override;
    void putToSleep() override;

    NxMat34 getGlobalPose() const override;
    NxVec3 getGlobalPosition() const override { return getGlobalPose().t; }
    NxMat33 getGlobalOrientation() const override { return getGlobalPose().M; }
    void setGlobalPose(const NxMat34& pose) override;
    void setGlobalPosition(const NxVec3& position) override;
    void setGlobalOrientation(const NxMat33& orientation) override;
    void moveGlobalPose(const NxMat34& pose) override;
    void moveGlobalPosition(const NxVec3& position) override;
    void moveGlobalOrientation(const NxMat33& orientation) override;

    void addForce(const NxVec3& force, NxForceMode mode, bool wakeup) override;
    void addTorque(const NxVec3& torque, NxForceMode mode, bool wakeup) override;

    NxReal getMass() const override { return mass; }
    NxVec3 getMassSpaceInertiaTensor() const override { return inertia; }
    NxVec3 getCMassGlobalPosition() const override;
    NxVec3 getLinearVelocity() const override;
    NxVec3 getAngularVelocity() const override;
    void setLinearVelocity(const NxVec3& velocity) override;
    void setAngularVelocity(const NxVec3& velocity) override;
    NxReal getLinearDamping() const override { return linearDamping; }
    NxReal getAngularDamping() const override { return angularDamping; }
    void setLinearDamping(NxReal damping) override;
    void setAngularDamping(NxReal damping) override;
    NxU32 getSolverIterationCount() const override { return solverIterations; }

    void raiseBodyFlag(NxBodyFlag flag) override;
    void clearBodyFlag(NxBodyFlag flag) override;
    bool readBodyFlag(NxBodyFlag flag) const override { return (bodyFlags & flag) != 0; }

    // For the scene and the shapes.
    Kind getKind() const { return kind; }
    const SdkVector<BulletShape*>& shapeList() const { return shapes; }
    btRigidBody* rigidBody() const { return body; }
    // The solid shape a collision reports by its child index (-1: no compound).
    BulletShape* solidShape(int childIndex) const;
    // The one solid shape when the body uses it as it is (no compound).
    BulletShape* directShape() const { return (!compound && solidShapes.size() == 1) ? solidShapes[0] : nullptr; }
    void shapesChanged();
    void applyMaterial();
    // Stepping, on the thread that steps: a kinematic move is spread evenly
    // over the steps of one simulate call; forces act in its first step.
    void beginMove(int steps);
    void applyMoveStep(int step, int steps);
    void applyPendingForces();
    // Spin is capped at the body's own limit, else at the scene's default.
    void limitAngularVelocity(NxReal sceneDefault);
    // Keeps the body's state for callers to read while the next step runs;
    // on the caller's thread while no step runs: before a step starts, and
    // for a body just built.
    void keepShownState();
    // The pose as the body has it now, for the layer's own work: on the
    // stepping thread during a step, on the caller's once the step is done.
    NxMat34 livePose() const;
    // Lets a running step finish, then gives the pose as the body has it.
    NxMat34 settledPose() const;
    // Lets a running step finish, before a change the step would see.
    void settle() const;

private:
    BulletActor(BulletScene& scene, const NxActorDesc& desc);
    bool createShapes(const NxActorDesc& desc);
    void buildBody();
    void releaseBody();
    void computeMassProperties(btVector3& localInertia);
    btCollisionShape* makeBodyShape();
    void configureBody();
    void applyBodyFlags();
    btTransform bodyTransformFor(const NxMat34& pose) const;
    // Puts the body there, its world inertia turned with it.
    void place(const btTransform& bodyTransform);
    NxMat34 actorPoseFor(const btTransform& bodyTransform) const;
    // True while a step runs: reads then answer from the kept state.
    bool showsKeptState() const;
    // The changes' ways to the body and the shown state alike; each lets a
    // running step finish first. The edits take the actor's pose, or the
    // linear and angular velocities.
    template <class Edit>
    void editPose(Edit edit);
    template <class Edit>
    void editVelocities(Edit edit);
    void wake(bool force);
    void sleep();
    void showActivation();
    void addPendingForce(const NxVec3& force, NxForceMode mode, btVector3& pending, bool linear);
    void addVelocity(const btVector3& change, bool linear);
    void addSpin(const btVector3& impulse);

    BulletScene& scene;
    const char* name;
    Kind kind;
    NxReal density;
    NxReal bodyMass;          // the body descriptor's mass, 0 when none
    NxVec3 bodyInertia;       // the body descriptor's inertia, zero when none
    NxU32 bodyFlags = 0;
    NxReal linearDamping = 0;
    NxReal angularDamping = 0;
    NxReal maxAngularVelocity = -1;  // -1: the scene's default
    NxReal sleepLinearVelocity = 0;
    NxReal sleepAngularVelocity = 0;
    NxU32 solverIterations = 0;
    NxReal initialWakeCounter = 0;
    NxVec3 initialLinearVelocity;
    NxVec3 initialAngularVelocity;

    SdkVector<BulletShape*> shapes;
    SdkVector<NxShape*> nxShapes;
    SdkVector<BulletShape*> solidShapes;  // in compound child order

    btRigidBody* body = nullptr;
    btCompoundShape* compound = nullptr;
    btCollisionShape* emptyShape = nullptr;
    NxMat34 pose;              // the actor's pose while it has no body
    btVector3 centerOfMass;    // in the actor's frame
    NxReal mass = 0;
    NxVec3 inertia;

    // The body's state when the running step started, with the changes
    // made since.
    struct ShownState {
        btTransform transform;
        btVector3 linearVelocity;
        btVector3 angularVelocity;
        bool sleeping;
    };
    ShownState shown;

    btVector3 pendingForce;
    btVector3 pendingTorque;
    bool moving = false;
    btTransform moveStart;
    btTransform moveTarget;
    int moveSteps = 0;
};
