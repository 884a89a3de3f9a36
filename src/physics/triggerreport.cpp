#include "physics/triggerreport.h"

#include "game/level.h"
#include "physics/actoruserdata.h"
#include "physics/actorwalk.h"
#include "physics/physicsassert.h"

// gTriggerReport is defined with the layer's other static objects, in the
// order they must be built (physicsglobals.cpp).
int gNbTouchedBodies = 0;

namespace {

// A trigger whose record asks for it marks the bodies that stay inside.
void markStayingActor(const NxActor& trigger, NxActor& other, NxU32 status) {
    const ActorUserData* triggerData = static_cast<const ActorUserData*>(trigger.userData);
    ActorUserData* otherData = static_cast<ActorUserData*>(other.userData);
    if (!triggerData || !otherData) return;
    if ((triggerData->flags & ActorUserData::kMarksStayingActors) && (status & NX_TRIGGER_ON_STAY))
        otherData->flags |= ActorUserData::kHasStayed;
}

} // namespace

void TriggerReport::onTrigger(NxShape& triggerShape, NxShape& otherShape, NxTriggerFlag status) {
    NxActor& triggerActor = triggerShape.getActor();
    if (status & NX_TRIGGER_ON_ENTER) {
        ++gNbTouchedBodies;
        if (actorNameIs(otherShape.getActor(), "Kugel") && gCurrentLevel)
            gCurrentLevel->handleTrigger(triggerActor.getName());
    }
    if (status & NX_TRIGGER_ON_LEAVE) --gNbTouchedBodies;
    PHYSICS_ASSERT(gNbTouchedBodies>=0);
    markStayingActor(triggerActor, otherShape.getActor(), status);
}
