#pragma once
// A Model that carries a kinematic box along a straight line. A one-way door
// travels to its target once and stops there; a platform shuttles between
// its target and its other end for good, waiting at each end.
#include <glm/glm.hpp>

#include "assets/model.h"

class NxActor;

class Door : public Model {
public:
    Door();
    // A view of the source's geometry (see Model's copy constructor), with
    // the door's own values at their defaults.
    explicit Door(const Model& source);

    void start() { moving = true; }
    bool isMoving() const { return moving; }
    void setTarget(double x, double y, double z);
    void setOtherEnd(double x, double y, double z);
    void setSpeed(double value) { speed = value; }
    void setPlatformMode(bool value) { platformMode = value; }
    bool isPlatform() const { return platformMode; }

    // One step towards the target, stopping for good on arrival; from the
    // first move on the door is drawn from the pose of its actor.
    void moveDoor(double timeStep, NxActor* actor);
    // Moving (state 0): one step, and on arrival the ends change places and
    // the wait begins. Waiting (state 1): the wait ends once it is longer
    // than waitTime; the platform leaves in the frame after. Drawn from its
    // position, though the actor's pose is copied all the same.
    void movePlatform(double timeStep, NxActor* actor);

    enum PlatformState { Travelling = 0, Waiting = 1 };

    bool moving;
    glm::vec3 target;
    glm::vec3 otherEnd;
    bool platformMode;
    int state;
    double speed;
    double waitTimer;
    double waitTime;

private:
    void initPath();
    // Sends the actor to the position and takes its first shape's pose.
    void followWithActor(NxActor* actor);
};
