#pragma once
// The game's record on every actor (NxActor::userData), attached when the
// world starts.
#include "NxFoundation.h"

class ActorUserData {
public:
    // Flag values: a trigger that marks the actors staying in it, and an
    // actor that has stayed in such a trigger.
    static constexpr NxU32 kMarksStayingActors = 2;
    static constexpr NxU32 kHasStayed = 4;

    ActorUserData() : index(0), flags(0) {}

    NxI32 index;  // 0 for the scene's last actor, counting up towards the first
    NxU32 flags;
};
