#include "mesh.h"

#include <cmath>
#include <map>
#include <tuple>

namespace assetgen {

void Mesh::addTriangle(const MeshVertex& a, const MeshVertex& b, const MeshVertex& c) {
    corners_.push_back(a);
    corners_.push_back(b);
    corners_.push_back(c);
}

void Mesh::weld(std::vector<glm::dvec3>& controlPoints, std::vector<int>& pointOfCorner) const {
    // Positions that differ only by rounding (a seam computed from two angles)
    // are one point: keys are taken on a grid far finer than any model detail.
    using Key = std::tuple<long long, long long, long long>;
    auto keyOf = [](const glm::dvec3& p) {
        const double grid = 1e-6;
        return Key(std::llround(p.x / grid), std::llround(p.y / grid), std::llround(p.z / grid));
    };
    std::map<Key, int> indexOf;
    controlPoints.clear();
    pointOfCorner.clear();
    for (const MeshVertex& corner : corners_) {
        auto inserted = indexOf.emplace(keyOf(corner.position), static_cast<int>(controlPoints.size()));
        if (inserted.second)
            controlPoints.push_back(corner.position);
        pointOfCorner.push_back(inserted.first->second);
    }
}

void Mesh::bounds(glm::dvec3& lo, glm::dvec3& hi) const {
    lo = hi = corners_.empty() ? glm::dvec3(0.0) : corners_.front().position;
    for (const MeshVertex& corner : corners_) {
        lo = glm::min(lo, corner.position);
        hi = glm::max(hi, corner.position);
    }
}

} // namespace assetgen
