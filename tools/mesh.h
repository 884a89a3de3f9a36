#pragma once

#include <glm/glm.hpp>

#include <vector>

namespace assetgen {

// One corner of a triangle: where it is, which way its surface faces, and
// where it samples the texture (u to the right, v down the picture: v = 0 is
// the picture's first stored row).
struct MeshVertex {
    glm::dvec3 position{0.0};
    glm::dvec3 normal{0.0};
    glm::dvec2 uv{0.0};
};

// A triangle list, the form in which every model is written: corners of each
// triangle counter-clockwise as seen from its front.
class Mesh {
public:
    void addTriangle(const MeshVertex& a, const MeshVertex& b, const MeshVertex& c);

    int triangleCount() const { return static_cast<int>(corners_.size() / 3); }
    bool empty() const { return corners_.empty(); }
    const std::vector<MeshVertex>& corners() const { return corners_; }

    // One control point per distinct position, in order of first use, and the
    // control point of every corner: physics then sees one connected surface.
    void weld(std::vector<glm::dvec3>& controlPoints, std::vector<int>& pointOfCorner) const;

    // Smallest box around all corners; both zero for an empty mesh.
    void bounds(glm::dvec3& lo, glm::dvec3& hi) const;

private:
    std::vector<MeshVertex> corners_;
};

} // namespace assetgen
