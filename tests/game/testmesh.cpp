/*
 * Builds test meshes by writing a model's arrays directly: every triangle repeats the same three
 * corners, and each corner has its own control point.
 */
#include "game/testmesh.h"

#include "assets/model.h"

namespace gametest {

void fillTriangles(Model& model, int triangles, float half) {
    int vertices = 3 * triangles;
    model.setControlPointCount(vertices);
    model.setPolygonVertexCount(vertices);
    model.allocateArrays();
    const glm::vec4 corners[3] = {glm::vec4(-half, -half, 0.0f, 1.0f),
                                  glm::vec4(half, -half, 0.0f, 1.0f),
                                  glm::vec4(0.0f, half, 0.0f, 1.0f)};
    // With 2 triangles, i runs from 0 to 5 and i % 3 picks corners 0, 1, 2, 0, 1, 2; each vertex
    // indexes its own control point, so none is shared.
    for (int i = 0; i < vertices; ++i) {
        model.positions[i] = corners[i % 3];
        model.controlPoints[i] = corners[i % 3];
        model.controlPointIndices[i] = i;
        model.normals[i] = glm::vec3(0.0f, 0.0f, 1.0f);
        model.controlPointNormals[i] = glm::vec3(0.0f, 0.0f, 1.0f);
        model.uvs[i] = glm::vec2(0.0f);
        model.controlPointUVs[i] = glm::vec2(0.0f);
    }
}

} // namespace gametest
