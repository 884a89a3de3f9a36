/*
 * Keeps one orbit angle per Satellite and turns it into a point on a horizontal circle of the set
 * radius around a given centre.
 */
#include "game/satellite.h"

#include <cmath>

namespace {
const double kTwoPi = 6.283185307179586;
}

Satellite::Satellite() : Model(), angle(0.0f), radius(5.0f), height(0.0f), speed(2.0f) {}

void Satellite::advance(double timeStep) {
    angle = angle + static_cast<float>(speed * timeStep);
    // One subtraction is enough while speed x timeStep stays under 2 pi: angle 6.2 plus a step of
    // 0.2 gives 6.4, brought back to about 0.117.
    if (angle >= kTwoPi) angle = static_cast<float>(angle - kTwoPi);
}

glm::vec3 Satellite::offset() const {
    return glm::vec3(std::sin(angle) * radius, 0.0f, std::cos(angle) * radius);
}

void Satellite::placeAround(glm::vec3 centre) { position = centre + offset(); }

void Satellite::orbitInPlace(double timeStep) {
    // Taking off the old offset recovers the centre, so the new offset lands on the same circle.
    position -= offset();
    angle = angle + static_cast<float>(speed * timeStep);
    position += offset();
}

void Satellite::setHeight(float value) {
    height = value;
    position.y = value;
}
