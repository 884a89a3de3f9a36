/*
 * Runs the trigger pass for each step. update first gathers the broadphase boxes of the dynamic
 * bodies. Then, for each trigger shape, scanTrigger finds the solid shapes that overlap it and
 * recordOverlap queues enter or stay for each one. After that, queueLeaves queues leave for that
 * trigger's pairs from the last step that were not found again. Overlaps are kept as
 * trigger-and-other pairs in two lists, previous and current, which are swapped at the end of
 * update; forget removes a shape that goes away from previous and from the queued events.
 */
#include "triggertracker.h"

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <LinearMath/btAabbUtil2.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <algorithm>

#include "bulletactor.h"
#include "bulletshape.h"
#include "overlaptest.h"

namespace {

// Collects the solid shapes of a body that touch or cut into the trigger.
struct OverlapCollector : btCollisionWorld::ContactResultCallback {
    // The collector needs the trigger object to tell which side of each contact is the body, and
    // the actor to map a child index to its BulletShape.
    OverlapCollector(const btCollisionObject* triggerObject, const BulletActor& bodyActor)
        : trigger(triggerObject), actor(bodyActor) {}

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* wrap0, int, int index0,
                             const btCollisionObjectWrapper*, int, int index1) override {
        // Points with a positive distance are separated, so only touching or penetrating points
        // count.
        if (cp.getDistance() > 0) return 0;
        bool bodyIsFirst = wrap0->getCollisionObject() != trigger;
        // solidShape may return null for an index with no solid shape, and such contacts are
        // dropped.
        BulletShape* shape = actor.solidShape(bodyIsFirst ? index0 : index1);
        // One body shape usually yields several contact points, so a shape is kept only on its
        // first point; this keeps enter or stay from being queued twice for one pair.
        if (shape && std::find(found.begin(), found.end(), shape) == found.end()) found.push_back(shape);
        return 0;
    }

    const btCollisionObject* trigger;
    const BulletActor& actor;
    SdkVector<BulletShape*> found;
};

} // namespace

// The boxes the broadphase already holds for this step; a sleeping body's
// box stays where it rests.
void TriggerTracker::gatherCandidates(const SdkVector<BulletActor*>& actors) {
    candidates.clear();
    for (BulletActor* actor : actors) {
        btRigidBody* body = actor->rigidBody();
        // Only dynamic actors with a rigid body that is registered in the broadphase can be
        // candidates.
        if (actor->getKind() != BulletActor::Dynamic || !body || !body->getBroadphaseHandle()) continue;
        const btBroadphaseProxy* proxy = body->getBroadphaseHandle();
        // Copying the proxy box here lets every trigger reuse it, with no recomputation per
        // trigger.
        candidates.push_back({actor, proxy->m_aabbMin, proxy->m_aabbMax});
    }
}

void TriggerTracker::update(const SdkVector<BulletActor*>& movingActors,
                            const SdkVector<BulletShape*>& triggerShapes, btCollisionWorld& world,
                            SdkVector<TriggerEvent>& events) {
    // Candidates are gathered once per step, before any trigger is scanned.
    gatherCandidates(movingActors);
    current.clear();
    for (BulletShape* shape : triggerShapes) {
        // Scanning must finish before queueLeaves runs, because queueLeaves reads current to
        // decide which of this trigger's pairs ended.
        scanTrigger(shape, world, events);
        queueLeaves(shape, events);
    }
    // Overlaps of shapes that stopped being triggers end too.
    for (const Pair& overlap : previous)
        if (!overlap.trigger->isTrigger()) events.push_back({overlap.trigger, overlap.other, NX_TRIGGER_ON_LEAVE});
    // After the swap, current holds the old list, which the next update clears. Example: pair
    // (T,B) is found in step 1 and queues enter, is found again in step 2 and queues stay, and is
    // missing in step 3, where queueLeaves queues leave.
    previous.swap(current);
}

void TriggerTracker::scanTrigger(BulletShape* trigger, btCollisionWorld& world, SdkVector<TriggerEvent>& events) {
    btCollisionObject* triggerObject = trigger->placedTriggerObject();
    const btCollisionShape* triggerShape = triggerObject->getCollisionShape();
    const btTransform& triggerPose = triggerObject->getWorldTransform();
    btVector3 aabbMin, aabbMax;
    triggerShape->getAabb(triggerPose, aabbMin, aabbMax);
    for (const Candidate& candidate : candidates) {
        BulletActor* actor = candidate.actor;
        // A trigger never reports shapes of its own actor.
        if (actor == &trigger->actor()) continue;
        // The cheap box test rejects most bodies before any narrowphase work.
        if (!TestAabbAgainstAabb2(aabbMin, aabbMax, candidate.aabbMin, candidate.aabbMax)) continue;
        btRigidBody* body = actor->rigidBody();
        // An actor with a single shape first tries the three-way testOverlap. Yes records the pair
        // and No skips the body; only Unknown falls through to the contact test.
        if (BulletShape* single = actor->directShape()) {
            Overlap overlap = testOverlap(triggerShape, triggerPose, body->getCollisionShape(), body->getWorldTransform());
            if (overlap == Overlap::Yes) recordOverlap(trigger, single, events);
            if (overlap != Overlap::Unknown) continue;
        }
        OverlapCollector collector(triggerObject, *actor);
        // contactPairTest runs the narrowphase for this one pair and fills collector.found.
        world.contactPairTest(triggerObject, body, collector);
        for (BulletShape* other : collector.found) recordOverlap(trigger, other, events);
    }
}

void TriggerTracker::recordOverlap(BulletShape* trigger, BulletShape* other, SdkVector<TriggerEvent>& events) {
    Pair pair{trigger, other};
    current.push_back(pair);
    // A pair is new (enter) unless it was in previous, in which case it is stay.
    events.push_back({trigger, other, wasOverlapping(pair) ? NX_TRIGGER_ON_STAY : NX_TRIGGER_ON_ENTER});
}

void TriggerTracker::queueLeaves(const BulletShape* trigger, SdkVector<TriggerEvent>& events) {
    // Only pairs of this trigger are checked, so a trigger left out of triggerShapes queues no
    // leave here.
    for (const Pair& overlap : previous)
        if (overlap.trigger == trigger && !isOverlapping(overlap))
            events.push_back({overlap.trigger, overlap.other, NX_TRIGGER_ON_LEAVE});
}

bool TriggerTracker::wasOverlapping(const Pair& overlap) const {
    // This and isOverlapping are linear searches, so their cost grows with the number of overlaps.
    return std::find(previous.begin(), previous.end(), overlap) != previous.end();
}

bool TriggerTracker::isOverlapping(const Pair& overlap) const {
    return std::find(current.begin(), current.end(), overlap) != current.end();
}

void TriggerTracker::forget(const BulletShape* shape, SdkVector<TriggerEvent>& events) {
    // Only previous needs cleaning, since current is cleared at the start of every update.
    auto involves = [shape](const Pair& o) { return o.trigger == shape || o.other == shape; };
    previous.erase(std::remove_if(previous.begin(), previous.end(), involves), previous.end());
    // Events that were queued but not yet delivered are removed as well, so none of them names the
    // shape afterwards.
    events.erase(std::remove_if(events.begin(), events.end(),
                                [shape](const TriggerEvent& e) { return e.trigger == shape || e.other == shape; }),
                 events.end());
}
