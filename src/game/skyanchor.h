#pragma once
#include <glm/glm.hpp>

class Model;

// Where the sky box is drawn so that the camera is always inside it. The box
// is made around the places the camera reaches over either level; a fall at
// speed or a long lift carries the camera past them, and no box drawn at the
// origin could hold those too within the far plane. So the box stays at the
// origin while the camera is in the room it was made for, and is moved along
// by as much as the camera has left that room: every wall is then as far from
// the camera as from some place inside the room, never beyond the far plane.
class SkyAnchor {
public:
    // The room is the box's inside less the clearance its maker keeps from it.
    static const float kWallClearance;

    explicit SkyAnchor(const Model* sky);

    // How far the sky box is to be moved for a camera at the given place.
    glm::vec3 offsetFor(const glm::vec3& eye) const;

private:
    glm::vec3 roomMin;
    glm::vec3 roomMax;
};
