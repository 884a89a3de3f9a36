#pragma once
// Turns a wanted velocity into what a player does in one frame: which of
// W, A, S and D to hold and how far to move the mouse. W pushes along the
// camera's heading (sin r, 0, -cos r), D to its right (cos r, 0, sin r),
// S and A the opposite ways; 3 mouse units turn the camera by 1 degree.
#include <glm/glm.hpp>

struct Controls {
    bool forward = false, back = false, left = false, right = false;
    int mouseDx = 0;
};

class Steering {
public:
    // Ground-plane vectors are (x, z). The camera turns towards `look`
    // (when it is long enough) by at most kMaxTurnDegrees; the keys push
    // the ball from `velocity` towards `wanted`, judged with the heading
    // the camera has after this frame's turn.
    static Controls steer(float yawDegrees, const glm::vec2& velocity, const glm::vec2& wanted,
                          const glm::vec2& look);

    static constexpr int kMaxTurnMouse = 15;  // 5 degrees per frame
    static glm::vec2 forwardOf(float yawDegrees);
    static float headingOf(const glm::vec2& direction);  // degrees, as yaw
};
