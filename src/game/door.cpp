/*
 * Door adds straight-line movement to Model. Both constructors reset the path values through
 * initPath, and the caller picks moveDoor or movePlatform each frame. Either method changes
 * position through stepTowards, whose true result counts as arrival. It then sends the physics
 * actor to that position and copies back the actor's first shape's pose.
 */
#include "game/door.h"

#include <utility>

#include "NxActor.h"
#include "NxShape.h"
#include "game/straightline.h"

Door::Door() : Model() { initPath(); }

Door::Door(const Model& source) : Model(source) { initPath(); }

void Door::initPath() {
    moving = false;
    target = glm::vec3(0.0f);
    otherEnd = glm::vec3(0.0f);
    platformMode = false;
    state = Travelling;
    speed = 0.1;
    waitTimer = 0.0;
    waitTime = 3.0;
}

void Door::setTarget(double x, double y, double z) {
    target = glm::vec3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
}

void Door::setOtherEnd(double x, double y, double z) {
    otherEnd = glm::vec3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
}

void Door::followWithActor(NxActor* actor) {
    actor->moveGlobalPosition(NxVec3(position.x, position.y, position.z));
    pose = actor->getShapes()[0]->getGlobalPose();
}

void Door::moveDoor(double timeStep, NxActor* actor) {
    if (stepTowards(position, target, speed, timeStep)) moving = false;
    followWithActor(actor);
    usePose = true;
}

void Door::movePlatform(double timeStep, NxActor* actor) {
    if (state == Travelling) {
        if (stepTowards(position, target, speed, timeStep)) {
            // The ends trade places, so the next leg runs back. Arriving at target A with other
            // end B leaves target B and other end A.
            std::swap(target, otherEnd);
            state = Waiting;
            waitTimer = 0.0;
        }
    } else if (state == Waiting) {
        waitTimer = waitTimer + timeStep;
        // The wait must be strictly longer: with waitTime 3.0, a timer of exactly 3.0 waits one
        // more frame.
        if (waitTime < waitTimer) state = Travelling;
    }
    followWithActor(actor);
}
