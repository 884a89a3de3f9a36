#pragma once
// Models shaped the way the FBX import leaves them, for cooking tests.
#include <vector>

#include <glm/glm.hpp>

class Model;

// Control points (x, y, z, 1) and one polygon vertex per triangle corner.
Model* makeMeshModel(const std::vector<glm::vec3>& points, const std::vector<int>& corners);

// A square floor of two triangles at the given height.
Model* makeFloorModel(float halfSize, float height);
