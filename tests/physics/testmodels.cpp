/*
 * Builds heap Models for the physics tests. makeMeshModel stores each point as a control point
 * with w = 1, and each corner index as one polygon vertex, three per triangle. makeFloorModel
 * makes a flat square of two triangles. The caller deletes each model.
 */
#include "physics/testmodels.h"

#include "assets/model.h"

Model* makeMeshModel(const std::vector<glm::vec3>& points, const std::vector<int>& corners) {
    Model* model = new Model;
    model->setControlPointCount(static_cast<int>(points.size()));
    model->setPolygonVertexCount(static_cast<int>(corners.size()));
    model->allocateArrays();
    for (size_t i = 0; i < points.size(); ++i) model->controlPoints[i] = glm::vec4(points[i], 1.0f);
    for (size_t i = 0; i < corners.size(); ++i) model->controlPointIndices[i] = corners[i];
    return model;
}

Model* makeFloorModel(float halfSize, float height) {
    float h = halfSize;
    return makeMeshModel({{-h, height, -h}, {h, height, -h}, {h, height, h}, {-h, height, h}},
                         {0, 2, 1, 0, 3, 2});
}
