#pragma once
// Descriptor of an actor: its shapes, an optional body and the pose.
// Everything is copied at NxScene::createActor except the name, which is
// held by pointer and must outlive the actor.
#include "NxArray.h"
#include "NxBodyDesc.h"
#include "NxShapeDesc.h"

class NxActorDesc {
public:
    NxMat34 globalPose;            // identity
    NxArray<NxShapeDesc*> shapes;  // empty
    const NxBodyDesc* body;        // null: a static actor
    NxReal density;                // 0: mass from body->mass or the shapes' own densities
    NxU32 flags;                   // 0
    NxActorGroup group;            // 0
    void* userData;                // null; handed on to NxActor::userData
    const char* name;              // null

    NxActorDesc() { setToDefault(); }

    void setToDefault() {
        globalPose.id();
        shapes.clear();
        body = 0;
        density = 0.0f;
        flags = 0;
        group = 0;
        userData = 0;
        name = 0;
    }

    bool isValid() const {
        if (!globalPose.M.isFinite() || !globalPose.t.isFinite()) return false;
        if (!(density >= 0.0f)) return false;
        for (const NxShapeDesc* shape : shapes)
            if (!shape || !shape->isValid()) return false;
        if (!body) return hasSolidOrTriggerShape();
        if (!body->isValid()) return false;
        return bodyShapesAllowed() && hasMassSource();
    }

private:
    bool hasSolidOrTriggerShape() const { return !shapes.isEmpty(); }

    bool isKinematic() const { return body && (body->flags & NX_BF_KINEMATIC) != 0; }

    // Planes never move; triangle meshes move only when kinematic.
    bool bodyShapesAllowed() const {
        for (const NxShapeDesc* shape : shapes) {
            if (shape->getType() == NX_SHAPE_PLANE) return false;
            if (shape->getType() == NX_SHAPE_MESH && !isKinematic()) return false;
        }
        return true;
    }

    bool hasMassSource() const {
        if (body->mass > 0.0f || isKinematic()) return true;
        for (const NxShapeDesc* shape : shapes) {
            if (shape->shapeFlags & NX_TRIGGER_ENABLE) continue;
            if (density > 0.0f || shape->mass > 0.0f || shape->density > 0.0f) return true;
        }
        return false;
    }
};
