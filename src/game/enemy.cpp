/*
 * Enemy changes its position each frame, either along a line or around a circle, and then sets its
 * actor straight to that position with setGlobalPosition. On the circle, the old offset is removed
 * before the angle turns and the new one is added afterwards, so every step is measured from the
 * same centre.
 */
#include "game/enemy.h"

#include <cmath>
#include <utility>

#include "NxActor.h"
#include "game/straightline.h"

namespace {
const double kTwoPi = 6.283185307179586;
}

Enemy::Enemy() : Model() { initPatrol(); }

Enemy::Enemy(const Model& source) : Model(source) { initPatrol(); }

// Defaults shared by both constructors: an enemy starts active, patrols lines at speed 0.1 and has
// radius 0, so placeOnCircle leaves it in place until setRadius is called.
void Enemy::initPatrol() {
    start = glm::vec3(0.0f);
    active = true;
    end = glm::vec3(0.0f);
    speed = 0.1;
    circleMode = false;
    angle = 0.0;
    radius = 0.0;
    reverse = false;
}

void Enemy::setStart(double x, double y, double z) {
    start = glm::vec3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
}

void Enemy::setEnd(double x, double y, double z) {
    end = glm::vec3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
}

// sign +1 steps from the centre onto the circle, -1 back to the centre.
void Enemy::addCircleOffset(double sign) {
    // With angle 0 and radius 5, sin gives 0 and cos gives 1, so sign +1 adds 5 to z and nothing
    // to x.
    position.x = static_cast<float>(position.x + sign * std::sin(angle) * radius);
    position.z = static_cast<float>(position.z + sign * std::cos(angle) * radius);
}

void Enemy::placeOnCircle() { addCircleOffset(1.0); }

void Enemy::placeActor(NxActor* actor) const {
    actor->setGlobalPosition(NxVec3(position.x, position.y, position.z));
}

void Enemy::patrolLine(double timeStep, NxActor* actor) {
    bool arrived = stepTowards(position, end, speed, timeStep);
    placeActor(actor);
    // The actor is placed before the swap, so it reaches this frame's arrival point; only the next
    // call heads back towards the old start.
    if (arrived) std::swap(start, end);
}

void Enemy::patrolCircle(double timeStep, NxActor* actor) {
    addCircleOffset(-1.0);
    // The turn is cast to float: timeStep 0.02 at speed 2 turns the angle by 0.04 radians.
    float turn = static_cast<float>(timeStep * speed);
    if (!reverse) {
        angle = angle + turn;
        if (angle >= kTwoPi) angle = angle - kTwoPi;
    } else {
        angle = angle - turn;
        if (angle < 0.0) angle = angle + kTwoPi;
    }
    addCircleOffset(1.0);
    placeActor(actor);
}
