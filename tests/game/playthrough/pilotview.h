#pragma once
// What the autopilot sees of a running level in one frame: the ball, the
// camera's heading and the level's objects, read after the buffer swap.
#include <glm/glm.hpp>

class Door;
class Enemy;

struct PilotView {
    double frameSeconds = 1.0 / 60.0;
    glm::vec3 ball{0.0f};  // centre of the ball, as the level last copied it
    float yaw = 0.0f;      // camera heading in degrees; W pushes along (sin, 0, -cos)
    const Door* doors = nullptr;
    int doorCount = 0;
    const Enemy* enemies = nullptr;
    int enemyCount = 0;
};
