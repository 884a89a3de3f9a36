#pragma once
// What makes an actor move: without a body an actor is static. A body with
// NX_BF_KINEMATIC is moved only by the game (NxActor::moveGlobalPosition).
#include "NxEnums.h"

class NxBodyDesc {
public:
    NxMat34 massLocalPose;     // identity; not used: the centre of mass follows the shapes
    NxVec3 massSpaceInertia;   // (0, 0, 0): computed from the shapes
    NxReal mass;               // 0: computed from density and shapes
    NxVec3 linearVelocity;     // (0, 0, 0)
    NxVec3 angularVelocity;    // (0, 0, 0)
    NxReal wakeUpCounter;      // 0.4 s: the body stays awake at least this long after creation
    NxReal linearDamping;      // 0
    NxReal angularDamping;     // 0.05
    NxReal maxAngularVelocity; // -1: the SDK's NX_MAX_ANGULAR_VELOCITY (7 rad/s)
    NxReal CCDMotionThreshold; // 0
    NxU32 flags;               // NX_BF_VISUALIZATION
    NxReal sleepLinearVelocity;   // -1: the default of 0.15
    NxReal sleepAngularVelocity;  // -1: the default of 0.14
    NxU32 solverIterationCount;   // 4
    NxReal sleepEnergyThreshold;  // -1
    NxReal sleepDamping;          // 0
    NxReal contactReportThreshold;  // -1

    NxBodyDesc() { setToDefault(); }

    void setToDefault() {
        massLocalPose.id();
        massSpaceInertia.zero();
        mass = 0.0f;
        linearVelocity.zero();
        angularVelocity.zero();
        wakeUpCounter = 20.0f * 0.02f;
        linearDamping = 0.0f;
        angularDamping = 0.05f;
        maxAngularVelocity = -1.0f;
        CCDMotionThreshold = 0.0f;
        flags = NX_BF_VISUALIZATION;
        sleepLinearVelocity = -1.0f;
        sleepAngularVelocity = -1.0f;
        solverIterationCount = 4;
        sleepEnergyThreshold = -1.0f;
        sleepDamping = 0.0f;
        contactReportThreshold = -1.0f;
    }

    bool isValid() const {
        if (!massLocalPose.M.isFinite() || !massLocalPose.t.isFinite()) return false;
        if (!massSpaceInertia.isFinite() || !linearVelocity.isFinite() || !angularVelocity.isFinite())
            return false;
        if (massSpaceInertia.x < 0.0f || massSpaceInertia.y < 0.0f || massSpaceInertia.z < 0.0f)
            return false;
        if (!(mass >= 0.0f) || !(wakeUpCounter >= 0.0f)) return false;
        if (!(linearDamping >= 0.0f) || !(angularDamping >= 0.0f)) return false;
        if (solverIterationCount < 1 || solverIterationCount > 255) return false;
        if (!(CCDMotionThreshold >= 0.0f)) return false;
        return true;
    }
};
