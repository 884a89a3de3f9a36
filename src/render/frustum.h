#pragma once
// The six planes of the camera's view volume in world space, rebuilt every
// frame, and conservative sphere tests against them: a sphere is rejected
// only when it lies wholly behind one plane.

class Model;
class Renderer;

class Frustum {
public:
    enum Plane { Right, Left, Bottom, Top, Far, Near, PlaneCount };

    Frustum() {}

    // Planes from projection x view of the renderer, normalised so that
    // a*x + b*y + c*z + d is the signed distance, positive inside.
    void update(Renderer* renderer);

    bool containsBoundingSphere(Model* model);
    bool containsModel(Model* model);
    bool containsSphere(double x, double y, double z, double radius);

    float planes[PlaneCount][4];
};
