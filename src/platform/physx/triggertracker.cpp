#include "triggertracker.h"

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <LinearMath/btAabbUtil2.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <algorithm>

#include "bulletactor.h"
#include "bulletshape.h"

namespace {

// Collects the solid shapes of a body that touch or cut into the trigger.
struct OverlapCollector : btCollisionWorld::ContactResultCallback {
    OverlapCollector(const btCollisionObject* triggerObject, const BulletActor& bodyActor)
        : trigger(triggerObject), actor(bodyActor) {}

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* wrap0, int, int index0,
                             const btCollisionObjectWrapper*, int, int index1) override {
        if (cp.getDistance() > 0) return 0;
        bool bodyIsFirst = wrap0->getCollisionObject() != trigger;
        BulletShape* shape = actor.solidShape(bodyIsFirst ? index0 : index1);
        if (shape && std::find(found.begin(), found.end(), shape) == found.end()) found.push_back(shape);
        return 0;
    }

    const btCollisionObject* trigger;
    const BulletActor& actor;
    SdkVector<BulletShape*> found;
};

bool aabbsOverlap(btCollisionObject* a, btCollisionObject* b) {
    btVector3 minA, maxA, minB, maxB;
    a->getCollisionShape()->getAabb(a->getWorldTransform(), minA, maxA);
    b->getCollisionShape()->getAabb(b->getWorldTransform(), minB, maxB);
    return TestAabbAgainstAabb2(minA, maxA, minB, maxB);
}

} // namespace

void TriggerTracker::update(const SdkVector<BulletActor*>& actors, btCollisionWorld& world,
                            SdkVector<TriggerEvent>& events) {
    bodies.clear();
    for (BulletActor* actor : actors)
        if (actor->getKind() == BulletActor::Dynamic && actor->rigidBody()) bodies.push_back(actor);
    current.clear();
    for (BulletActor* actor : actors) {
        if (!actor->hasTriggerShape()) continue;
        for (BulletShape* shape : actor->shapeList()) {
            if (!shape->isTrigger()) continue;
            scanTrigger(shape, bodies, world, events);
            queueLeaves(shape, events);
        }
    }
    // Overlaps of shapes that stopped being triggers end too.
    for (const Overlap& overlap : previous)
        if (!overlap.trigger->isTrigger()) events.push_back({overlap.trigger, overlap.other, NX_TRIGGER_ON_LEAVE});
    previous.swap(current);
}

void TriggerTracker::scanTrigger(BulletShape* trigger, const SdkVector<BulletActor*>& candidates,
                                 btCollisionWorld& world, SdkVector<TriggerEvent>& events) {
    btCollisionObject* triggerObject = trigger->placedTriggerObject();
    for (BulletActor* actor : candidates) {
        if (actor == &trigger->actor()) continue;
        btRigidBody* body = actor->rigidBody();
        if (!aabbsOverlap(triggerObject, body)) continue;
        OverlapCollector collector(triggerObject, *actor);
        world.contactPairTest(triggerObject, body, collector);
        for (BulletShape* other : collector.found) {
            Overlap overlap{trigger, other};
            current.push_back(overlap);
            NxTriggerFlag status = wasOverlapping(overlap) ? NX_TRIGGER_ON_STAY : NX_TRIGGER_ON_ENTER;
            events.push_back({trigger, other, status});
        }
    }
}

void TriggerTracker::queueLeaves(const BulletShape* trigger, SdkVector<TriggerEvent>& events) {
    for (const Overlap& overlap : previous)
        if (overlap.trigger == trigger && !isOverlapping(overlap))
            events.push_back({overlap.trigger, overlap.other, NX_TRIGGER_ON_LEAVE});
}

bool TriggerTracker::wasOverlapping(const Overlap& overlap) const {
    return std::find(previous.begin(), previous.end(), overlap) != previous.end();
}

bool TriggerTracker::isOverlapping(const Overlap& overlap) const {
    return std::find(current.begin(), current.end(), overlap) != current.end();
}

void TriggerTracker::forget(const BulletShape* shape, SdkVector<TriggerEvent>& events) {
    auto involves = [shape](const Overlap& o) { return o.trigger == shape || o.other == shape; };
    previous.erase(std::remove_if(previous.begin(), previous.end(), involves), previous.end());
    events.erase(std::remove_if(events.begin(), events.end(),
                                [shape](const TriggerEvent& e) { return e.trigger == shape || e.other == shape; }),
                 events.end());
}
