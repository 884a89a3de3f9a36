#pragma once
// Works out, after each fixed step, which dynamic bodies overlap each trigger
// shape, and queues "enter" for a new overlap, "stay" for one that goes on
// and "leave" for one that ended, in the order it finds them. Sleeping
// bodies count too: a trigger moved onto a resting body reports it.
#include <LinearMath/btVector3.h>

#include "NxEnums.h"
#include "sdkallocator.h"

class BulletActor;
class BulletShape;
class btCollisionWorld;

struct TriggerEvent {
    BulletShape* trigger;
    BulletShape* other;
    NxTriggerFlag status;
};

class TriggerTracker {
public:
    // The moving actors hold the bodies that may touch triggers.
    void update(const SdkVector<BulletActor*>& movingActors, const SdkVector<BulletShape*>& triggerShapes,
                btCollisionWorld& world, SdkVector<TriggerEvent>& events);
    // Drops every overlap and queued event of a shape that goes away.
    void forget(const BulletShape* shape, SdkVector<TriggerEvent>& events);

private:
    struct Pair {
        BulletShape* trigger;
        BulletShape* other;
        bool operator==(const Pair& o) const { return trigger == o.trigger && other == o.other; }
    };

    // A dynamic body that may touch triggers, with its box in the world.
    struct Candidate {
        BulletActor* actor;
        btVector3 aabbMin;
        btVector3 aabbMax;
    };

    void gatherCandidates(const SdkVector<BulletActor*>& actors);
    void scanTrigger(BulletShape* trigger, btCollisionWorld& world, SdkVector<TriggerEvent>& events);
    void recordOverlap(BulletShape* trigger, BulletShape* other, SdkVector<TriggerEvent>& events);
    void queueLeaves(const BulletShape* trigger, SdkVector<TriggerEvent>& events);
    bool wasOverlapping(const Pair& pair) const;
    bool isOverlapping(const Pair& pair) const;

    SdkVector<Pair> previous;  // the overlaps after the last step
    SdkVector<Pair> current;   // being found in this step
    SdkVector<Candidate> candidates;
};
