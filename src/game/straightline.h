#pragma once
// The straight-line step that doors, platforms and line-patrolling enemies
// share.
#include <glm/glm.hpp>

// Moves `position` one step of (float)(speed x timeStep) towards `target`,
// in single precision, and returns whether it arrived: the distance before
// the move was shorter than the step. The step is never shortened, so an
// arriving mover passes its target by the difference.
// A position already on its target has no heading: it stays put and counts
// as arrived, so no NaN can reach a position or an actor.
bool stepTowards(glm::vec3& position, const glm::vec3& target, double speed, double timeStep);
