#include "steering.h"

#include <algorithm>
#include <cmath>

namespace {

const float kPi = 3.14159265f;
// Velocity errors below this (units per second) are not worth a push.
const float kDeadBand = 0.6f;
// A key is held when the push it gives points within about 67 degrees of the
// wanted change: two neighbouring keys together make the diagonals.
const float kKeyShare = 0.38f;

float wrapDegrees(float angle) {
    while (angle > 180.0f) angle -= 360.0f;
    while (angle < -180.0f) angle += 360.0f;
    return angle;
}

} // namespace

glm::vec2 Steering::forwardOf(float yawDegrees) {
    const float r = yawDegrees / 180.0f * kPi;
    return glm::vec2(std::sin(r), -std::cos(r));
}

float Steering::headingOf(const glm::vec2& direction) {
    return std::atan2(direction.x, -direction.y) * 180.0f / kPi;
}

Controls Steering::steer(float yawDegrees, const glm::vec2& velocity, const glm::vec2& wanted,
                         const glm::vec2& look) {
    Controls c;
    if (glm::length(look) > 0.5f) {
        const float turn = wrapDegrees(headingOf(look) - yawDegrees);
        c.mouseDx = std::clamp(static_cast<int>(std::lround(turn * 3.0f)), -kMaxTurnMouse, kMaxTurnMouse);
    }
    const glm::vec2 change = wanted - velocity;
    const float size = glm::length(change);
    if (size < kDeadBand) return c;
    const float yaw = yawDegrees + c.mouseDx / 3.0f;
    const glm::vec2 forward = forwardOf(yaw), right(-forward.y, forward.x);
    const float ahead = glm::dot(change, forward) / size, aside = glm::dot(change, right) / size;
    c.forward = ahead > kKeyShare;
    c.back = ahead < -kKeyShare;
    c.right = aside > kKeyShare;
    c.left = aside < -kKeyShare;
    return c;
}
