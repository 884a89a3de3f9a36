#include "render/frustum.h"

#include <cmath>

#include <glm/glm.hpp>

#include "assets/model.h"
#include "render/renderer.h"

namespace {

// Row 3 plus or minus row `row` of the clip matrix, for each plane in order.
struct PlaneRows {
    int row;
    float sign;
};
const PlaneRows kPlaneRows[Frustum::PlaneCount] = {
    {0, -1.0f}, {0, 1.0f}, {1, 1.0f}, {1, -1.0f}, {2, -1.0f}, {2, 1.0f},
};

} // namespace

void Frustum::update(Renderer* renderer) {
    glm::mat4 p = renderer->getProjection();
    glm::mat4 v = renderer->getView();
    float clip[4][4];
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            clip[c][r] = p[0][r] * v[c][0] + p[1][r] * v[c][1] + p[2][r] * v[c][2] + p[3][r] * v[c][3];

    for (int i = 0; i < PlaneCount; ++i) {
        float* plane = planes[i];
        for (int c = 0; c < 4; ++c)
            plane[c] = clip[c][3] + kPlaneRows[i].sign * clip[c][kPlaneRows[i].row];
        float length = std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
        for (int c = 0; c < 4; ++c) plane[c] /= length;
    }
}

bool Frustum::containsBoundingSphere(Model* model) {
    const double* centre = model->getBoundingCenter();
    return containsSphere(centre[0], centre[1], centre[2], model->getBoundingRadius());
}

bool Frustum::containsModel(Model* model) {
    glm::vec3 position = model->getPosition();
    return containsSphere(position.x, position.y, position.z, model->getBoundingRadius());
}

// Each plane is tested alone, so a sphere near a corner that is outside two
// planes but within its radius of each still counts as inside.
bool Frustum::containsSphere(double x, double y, double z, double radius) {
    for (const float* plane : planes) {
        double distance = plane[0] * x + plane[1] * y + plane[2] * z + plane[3];
        if (distance <= -radius) return false;
    }
    return true;
}
