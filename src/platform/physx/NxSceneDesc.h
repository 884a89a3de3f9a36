#pragma once
// Descriptor of a scene. By default the scene steps in its own worker
// thread in fixed steps of 1/60 s, at most 8 per NxScene::simulate call.
#include "NxEnums.h"

class NxUserTriggerReport;

class NxSceneDesc {
public:
    NxVec3 gravity;                       // (0, 0, 0)
    NxUserTriggerReport* userTriggerReport;  // null
    NxReal maxTimestep;                   // 1/60 s
    NxU32 maxIter;                        // 8
    NxTimeStepMethod timeStepMethod;      // NX_TIMESTEP_FIXED
    NxU32 flags;                          // NX_SF_SIMULATE_SEPARATE_THREAD | NX_SF_DISABLE_SCENE_MUTEX
    NxSimulationType simType;             // NX_SIMULATION_SW
    void* userData;                       // null

    NxSceneDesc() { setToDefault(); }

    void setToDefault() {
        gravity.zero();
        userTriggerReport = 0;
        maxTimestep = 1.0f / 60.0f;
        maxIter = 8;
        timeStepMethod = NX_TIMESTEP_FIXED;
        flags = NX_SF_SIMULATE_SEPARATE_THREAD | NX_SF_DISABLE_SCENE_MUTEX;
        simType = NX_SIMULATION_SW;
        userData = 0;
    }

    bool isValid() const {
        if (!gravity.isFinite()) return false;
        if (!(maxTimestep > 0.0f) || !std::isfinite(maxTimestep)) return false;
        if (maxIter < 1) return false;
        if (timeStepMethod > NX_TIMESTEP_INHERIT) return false;
        if (simType != NX_SIMULATION_SW && simType != NX_SIMULATION_HW) return false;
        return true;
    }
};
