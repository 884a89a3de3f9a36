#include "physics/leveldouble.h"

#include "game/level.h"

namespace {
std::vector<leveldouble::TriggerCall> gCalls;
} // namespace

Level* gCurrentLevel = nullptr;

// Builds nothing: the real constructor opens a window.
Level::Level(WindowSettings*, int) {}

void Level::handleTrigger(const char* name) {
    gCalls.push_back({name ? name : "(null)", std::this_thread::get_id()});
}

namespace leveldouble {

// Never deleted, so the double needs no destructor of Level's.
void install() {
    static Level* level = new Level(nullptr, 0);
    gCurrentLevel = level;
    gCalls.clear();
}

const std::vector<TriggerCall>& calls() { return gCalls; }

std::vector<std::string> names() {
    std::vector<std::string> result;
    for (const TriggerCall& call : gCalls) result.push_back(call.name);
    return result;
}

} // namespace leveldouble
