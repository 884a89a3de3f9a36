#pragma once
// A scene over one Bullet dynamics world. simulate() plans the fixed steps
// of the elapsed time and hands them to the process's simulation thread (or
// runs them at once, in their turn, without NX_SF_SIMULATE_SEPARATE_THREAD);
// fetchResults() hands the steps' trigger events to the trigger report on
// the calling thread. A frame too short for a whole step posts no job. A
// step the thread has not begun when the caller checks or fetches is run
// whole by the caller; a check that does not block does so only when no
// other scene's step runs, and never waits.
#include "NxScene.h"
#include "NxSceneDesc.h"
#include "sdkallocator.h"
#include "stepjob.h"
#include "triggertracker.h"

class BulletActor;
class BulletMaterial;
class BulletPhysicsSDK;
class btBroadphaseInterface;
class btCollisionDispatcher;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btSequentialImpulseConstraintSolver;

class BulletScene : public NxScene {
public:
    BT_DECLARE_ALIGNED_ALLOCATOR();

    BulletScene(BulletPhysicsSDK& sdk, const NxSceneDesc& desc);
    ~BulletScene() override;

    NxPhysicsSDK& getPhysicsSDK() override;
    NxActor* createActor(const NxActorDesc& desc) override;
    void releaseActor(NxActor& actor) override;
    NxU32 getNbActors() const override { return (NxU32)nxActors.size(); }
    NxActor** getActors() override { return nxActors.data(); }
    NxMaterial* getMaterialFromIndex(NxMaterialIndex index) override;
    NxU32 getNbMaterials() const override { return (NxU32)materials.size(); }
    void setUserTriggerReport(NxUserTriggerReport* callback) override { triggerReport = callback; }
    NxUserTriggerReport* getUserTriggerReport() const override { return triggerReport; }
    void setGravity(const NxVec3& gravity) override;
    void getGravity(NxVec3& gravity) override;
    void setTiming(NxReal maxTimestep, NxU32 maxIter, NxTimeStepMethod method) override;
    void getTiming(NxReal& maxTimestep, NxU32& maxIter, NxTimeStepMethod& method,
                   NxU32* numSubSteps) const override;
    void simulate(NxReal elapsedTime) override;
    void flushStream() override {}
    bool checkResults(NxSimulationStatus status, bool block) override;
    bool fetchResults(NxSimulationStatus status, bool block, NxU32* errorState) override;

    // For actors, shapes and materials.
    btDiscreteDynamicsWorld& world() { return *dynamicsWorld; }
    NxReal fixedStepLength() const { return stepLength; }
    NxReal skinWidth() const;
    NxReal defaultSleepLinearVelocity() const;
    NxReal defaultSleepAngularVelocity() const;
    void materialChanged(NxMaterialIndex index);
    // A step was started and its results are not fetched yet.
    bool resultsPending() const { return stepPending; }
    // Lets a running step finish; changes made during a step wait here.
    void waitForStep();
    // An actor came, went, or its kind or shapes changed: the lists the step
    // walks are made again before the next step.
    void actorsChanged() { listsStale = true; }
    // For tests: the step's job, to see where it ran.
    const StepJob& step() const { return stepJob; }

private:
    void applyParameters();
    int planSteps(NxReal elapsedTime, NxReal& length);
    void runSteps(int steps, NxReal length);
    void refreshLists();
    void deliverTriggerEvents();

    BulletPhysicsSDK& sdk;
    btDefaultCollisionConfiguration* collisionConfiguration;
    btCollisionDispatcher* dispatcher;
    btBroadphaseInterface* broadphase;
    btSequentialImpulseConstraintSolver* solver;
    btDiscreteDynamicsWorld* dynamicsWorld;
    bool separateThread;  // false: steps run inside simulate
    StepJob stepJob;
    int plannedSteps = 0;
    NxReal plannedLength = 0;

    SdkVector<BulletActor*> actors;
    // What each step walks: the actors that move (dynamic and kinematic
    // bodies) and every trigger shape, both in actor order.
    SdkVector<BulletActor*> movingActors;
    SdkVector<BulletShape*> triggerShapes;
    bool listsStale = true;
    SdkVector<NxActor*> nxActors;
    SdkVector<BulletMaterial*> materials;
    NxUserTriggerReport* triggerReport;
    TriggerTracker triggers;
    SdkVector<TriggerEvent> events;

    NxReal stepLength;
    NxU32 maxSteps;
    NxTimeStepMethod method;
    double carriedTime = 0;  // elapsed time not yet stepped
    NxReal maxAngularVelocity = 7.0f;
    bool stepPending = false;
};
