#pragma once
// A scene: its actors, materials and stepping.
//
// simulate(dt) hands the step to the process's simulation thread and
// returns at once (with NX_SF_SIMULATE_SEPARATE_THREAD, the default; without
// it the step runs inside simulate). fetchResults returns false while the
// step runs (unless asked to block); once it has finished, fetchResults
// delivers the step's trigger events to the trigger report on the calling
// thread and returns true. Between simulate and a true fetchResults, reads
// give the state from when the step began (with the caller's own changes
// since), and a change waits for the step to finish.
#include "NxActorDesc.h"
#include "NxEnums.h"

class NxActor;
class NxMaterial;
class NxPhysicsSDK;
class NxUserTriggerReport;

class NxScene {
public:
    virtual NxPhysicsSDK& getPhysicsSDK() = 0;

    // Null when the descriptor is not valid.
    virtual NxActor* createActor(const NxActorDesc& desc) = 0;
    virtual void releaseActor(NxActor& actor) = 0;
    virtual NxU32 getNbActors() const = 0;
    // In creation order; valid until the next createActor or releaseActor.
    virtual NxActor** getActors() = 0;

    // Index 0 is the default material that every shape uses unless told
    // otherwise. Null for an index the scene does not have.
    virtual NxMaterial* getMaterialFromIndex(NxMaterialIndex index) = 0;
    virtual NxU32 getNbMaterials() const = 0;

    virtual void setUserTriggerReport(NxUserTriggerReport* callback) = 0;
    virtual NxUserTriggerReport* getUserTriggerReport() const = 0;

    virtual void setGravity(const NxVec3& gravity) = 0;
    virtual void getGravity(NxVec3& gravity) = 0;
    virtual void setTiming(NxReal maxTimestep = 1.0f / 60.0f, NxU32 maxIter = 8,
                           NxTimeStepMethod method = NX_TIMESTEP_FIXED) = 0;
    virtual void getTiming(NxReal& maxTimestep, NxU32& maxIter, NxTimeStepMethod& method,
                           NxU32* numSubSteps = 0) const = 0;

    // Ignored while a step runs (nothing was fetched since the last call).
    virtual void simulate(NxReal elapsedTime) = 0;
    // Commands reach the step when simulate is called; nothing to flush.
    virtual void flushStream() = 0;
    // Without blocking, either may run the whole step (up to maxIter fixed
    // steps) on the calling thread when the simulation thread has not begun
    // it yet, and return true.
    virtual bool checkResults(NxSimulationStatus status, bool block = false) = 0;
    // True when no step is pending, too.
    virtual bool fetchResults(NxSimulationStatus status, bool block = false, NxU32* errorState = 0) = 0;

    void* userData = 0;

protected:
    virtual ~NxScene() {}
};
