/*
 * Moves a point one fixed-length step towards a target and reports arrival.
 */
#include "game/straightline.h"

bool stepTowards(glm::vec3& position, const glm::vec3& target, double speed, double timeStep) {
    glm::vec3 toTarget = target - position;
    float distance = glm::length(toTarget);
    // Written as a negated test so a NaN distance also counts as arrived.
    if (!(distance > 0.0f)) return true;
    float stepLength = static_cast<float>(speed * timeStep);
    glm::vec3 step = glm::normalize(toTarget) * stepLength;
    position += step;
    return distance < glm::length(step);
}
