#pragma once
// A Model that circles another object in the horizontal plane: the orb
// around every gem, the mace around every enemy. One Satellite serves all
// objects of its kind; it is placed around each just before it is drawn.
#include <glm/glm.hpp>

#include "assets/model.h"

class Satellite : public Model {
public:
    Satellite();

    // Turns the angle by (float)(speed x timeStep), bringing it back below
    // 2 pi by one subtraction at most.
    void advance(double timeStep);
    // Stands `radius` from the centre at the current angle: +z at angle 0,
    // turning towards +x.
    void placeAround(glm::vec3 centre);
    // Moves along the circle around the centre implied by the current
    // position; the angle is not wrapped.
    void orbitInPlace(double timeStep);

    void setSpeed(float value) { speed = value; }
    float getSpeed() const { return speed; }
    void setAngle(float value) { angle = value; }
    float getAngle() const { return angle; }
    void setRadius(float value) { radius = value; }
    float getRadius() const { return radius; }
    // Also lifts the Satellite's position to the height.
    void setHeight(float value);
    float getHeight() const { return height; }

    float angle;
    float radius;
    float height;
    float speed;

private:
    glm::vec3 offset() const;
};
