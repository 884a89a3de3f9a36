#pragma once

#include "meshbuilder.h"

#include <vector>

namespace assetgen {

// A floor area cut into rectangles that leave out a set of holes, for the
// faces of an area with holes and the edges around it.
class HoleGrid {
public:
    HoleGrid(const Rect& area, const std::vector<Rect>& holes);

    // The solid rectangles, merged along x.
    std::vector<Rect> solidRects() const;
    // Edges between solid and open cells (open: a hole or outside the
    // area), each from `from` to `to` (x, z) with the solid side on the left.
    struct Edge {
        glm::dvec2 from, to;
    };
    std::vector<Edge> rimEdges() const;

private:
    bool solid(int i, int j) const;

    std::vector<double> xs_, zs_;
    std::vector<Rect> holes_;
};

} // namespace assetgen
