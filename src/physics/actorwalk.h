#pragma once
// The walk over a scene's actors that every lookup by name shares: null
// entries and actors without a name are skipped, names compare as whole
// strings, case-sensitive.
#include <cstring>

#include "NxPhysics.h"

inline bool actorNameIs(const NxActor& actor, const char* name) {
    return actor.getName() && std::strcmp(actor.getName(), name) == 0;
}

// Calls visit(actor, name) for every named actor, from the first to the last.
template <class Visit> void forEachNamedActor(NxScene& scene, Visit visit) {
    NxU32 count = scene.getNbActors();
    NxActor** actors = scene.getActors();
    for (NxU32 i = 0; i < count; ++i) {
        if (actors[i] && actors[i]->getName()) visit(*actors[i], actors[i]->getName());
    }
}

// The first actor of that name, or null.
inline NxActor* findFirstActorNamed(NxScene& scene, const char* name) {
    NxU32 count = scene.getNbActors();
    NxActor** actors = scene.getActors();
    for (NxU32 i = 0; i < count; ++i) {
        if (actors[i] && actorNameIs(*actors[i], name)) return actors[i];
    }
    return 0;
}

// The last actor of that name, or null: of two with one name, the later wins.
inline NxActor* findLastActorNamed(NxScene& scene, const char* name) {
    NxActor** actors = scene.getActors();
    for (NxU32 i = scene.getNbActors(); i > 0; --i) {
        if (actors[i - 1] && actorNameIs(*actors[i - 1], name)) return actors[i - 1];
    }
    return 0;
}
