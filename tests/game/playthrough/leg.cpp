/*
 * Builds Leg values through static factories that all start from one helper setting kind, target,
 * speed and stop, then fill in what their kind needs. roll and rest differ only in stop. dash,
 * hold, board and ride always stop, and board and ride fix the speed at 10.
 */
#include "leg.h"

#include <utility>

namespace {
Leg make(Leg::Kind kind, float x, float z, float speed, bool stop) {
    Leg leg;
    leg.kind = kind;
    leg.to = glm::vec2(x, z);
    leg.speed = speed;
    leg.stop = stop;
    return leg;
}
} // namespace

Leg Leg::roll(float x, float z, float speed) { return make(Roll, x, z, speed, false); }

Leg Leg::rest(float x, float z, float speed) { return make(Roll, x, z, speed, true); }

Leg Leg::dash(float x, float z, std::vector<int> watch, float speed) {
    Leg leg = make(Dash, x, z, speed, true);
    leg.watch = std::move(watch);
    return leg;
}

Leg Leg::hold(std::string label, std::function<bool(const PilotView&)> until) {
    Leg leg = make(Hold, 0.0f, 0.0f, 0.0f, true);
    leg.until = std::move(until);
    leg.label = std::move(label);
    return leg;
}

Leg Leg::board(int door, float x, float z) {
    Leg leg = make(Board, x, z, 10.0f, true);
    leg.door = door;
    return leg;
}

Leg Leg::ride(int door, float x, float z) {
    Leg leg = make(Ride, x, z, 10.0f, true);
    leg.door = door;
    return leg;
}

// Returns the leg itself so a label can be chained onto a factory call inside a route list.
Leg& Leg::named(std::string text) {
    label = std::move(text);
    return *this;
}
