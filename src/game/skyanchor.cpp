/*
 * Finds the sky box's bounds from its mesh points, shrinks them into the room, and measures how
 * far an eye stands outside that room.
 */
#include "game/skyanchor.h"

#include <algorithm>
#include <limits>

#include "assets/model.h"

const float SkyAnchor::kWallClearance = 2.0f;

SkyAnchor::SkyAnchor(const Model* sky)
    : roomMin(std::numeric_limits<float>::max()), roomMax(-std::numeric_limits<float>::max()) {
    const glm::vec4* corners = sky->getPositions();
    for (int i = 0; i < sky->getDrawCount(); ++i) {
        roomMin = glm::min(roomMin, glm::vec3(corners[i]));
        roomMax = glm::max(roomMax, glm::vec3(corners[i]));
    }
    // A box too thin to keep the clearance holds the camera at its middle.
    glm::vec3 middle = (roomMin + roomMax) * 0.5f;
    roomMin = glm::min(roomMin + kWallClearance, middle);
    roomMax = glm::max(roomMax - kWallClearance, middle);
}

glm::vec3 SkyAnchor::offsetFor(const glm::vec3& eye) const {
    // Zero inside the room; outside, the overshoot past each face, e.g. eye x 12 against roomMax.x
    // 10 gives 2.
    return eye - glm::clamp(eye, roomMin, roomMax);
}
