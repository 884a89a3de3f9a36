#pragma once
// A Model that patrols a straight line between two points or a horizontal
// circle, dragging its trigger actor along so that the ball can hit it.
// The circle's centre is not stored: it is the position minus the current
// offset on the circle.
#include <glm/glm.hpp>

#include "assets/model.h"

class NxActor;

class Enemy : public Model {
public:
    Enemy();
    // A view of the source's geometry (see Model's copy constructor), with
    // the enemy's own values at their defaults.
    explicit Enemy(const Model& source);

    void setStart(double x, double y, double z);
    void setEnd(double x, double y, double z);
    void setSpeed(double value) { speed = value; }
    void setCircleMode(bool value) { circleMode = value; }
    bool isCircleMode() const { return circleMode; }
    void setRadius(double value) { radius = value; }
    void setAngle(double value) { angle = value; }
    void setReverse(bool value) { reverse = value; }
    bool isActive() const { return active; }
    void activate() { active = true; }

    // Moves the enemy from the circle's centre onto the circle at its angle.
    void placeOnCircle();
    // One step towards the end point; on arrival start and end change
    // places, so the enemy shuttles, overshooting each end by less than a step.
    void patrolLine(double timeStep, NxActor* actor);
    // Turns the angle by (float)(timeStep x speed), backwards when reversed,
    // kept in [0, 2 pi) by one correction; y never changes.
    void patrolCircle(double timeStep, NxActor* actor);

    glm::vec3 start;
    bool active;
    glm::vec3 end;
    double speed;
    bool circleMode;
    double angle;
    double radius;
    bool reverse;

private:
    void initPatrol();
    void addCircleOffset(double sign);
    void placeActor(NxActor* actor) const;
};
