#pragma once
// Works out, after each fixed step, which dynamic bodies overlap each trigger
// shape, and queues "enter" for a new overlap, "stay" for one that goes on
// and "leave" for one that ended, in the order it finds them. Sleeping
// bodies count too: a trigger moved onto a resting body reports it.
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
    void update(const SdkVector<BulletActor*>& actors, btCollisionWorld& world, SdkVector<TriggerEvent>& events);
    // Drops every overlap and queued event of a shape that goes away.
    void forget(const BulletShape* shape, SdkVector<TriggerEvent>& events);

private:
    struct Overlap {
        BulletShape* trigger;
        BulletShape* other;
        bool operator==(const Overlap& o) const { return trigger == o.trigger && other == o.other; }
    };

    void scanTrigger(BulletShape* trigger, const SdkVector<BulletActor*>& bodies, btCollisionWorld& world,
                     SdkVector<TriggerEvent>& events);
    void queueLeaves(const BulletShape* trigger, SdkVector<TriggerEvent>& events);
    bool wasOverlapping(const Overlap& overlap) const;
    bool isOverlapping(const Overlap& overlap) const;

    SdkVector<Overlap> previous;  // the overlaps after the last step
    SdkVector<Overlap> current;   // being found in this step
    SdkVector<BulletActor*> bodies;
};
