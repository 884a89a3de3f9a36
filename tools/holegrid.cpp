/*
 * Splits a rectangle into a grid along every hole edge that falls inside it, and calls each grid
 * cell solid or open by testing its centre against the holes. solidRects and rimEdges both walk
 * that grid row by row.
 */
#include "holegrid.h"

#include <algorithm>

namespace assetgen {

namespace {

void addCut(std::vector<double>& cuts, double value, double low, double high) {
    // Cuts on or outside the area border are dropped, since the border is already in the list.
    if (value > low && value < high)
        cuts.push_back(value);
}

std::vector<double> sortedUnique(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

} // namespace

HoleGrid::HoleGrid(const Rect& area, const std::vector<Rect>& holes) : holes_(holes) {
    xs_ = {area.x0, area.x1};
    zs_ = {area.z0, area.z1};
    for (const Rect& h : holes) {
        addCut(xs_, h.x0, area.x0, area.x1);
        addCut(xs_, h.x1, area.x0, area.x1);
        addCut(zs_, h.z0, area.z0, area.z1);
        addCut(zs_, h.z1, area.z0, area.z1);
    }
    // Area x 0..10 with holes at x 3..5 and 5..8 collects 0, 10, 3, 5, 5, 8, which becomes 0, 3,
    // 5, 8, 10.
    xs_ = sortedUnique(xs_);
    zs_ = sortedUnique(zs_);
}

// Cell (i, j) spans xs_[i]..xs_[i+1] and zs_[j]..zs_[j+1]; cells outside the
// grid are open.
bool HoleGrid::solid(int i, int j) const {
    if (i < 0 || j < 0 || i + 1 >= static_cast<int>(xs_.size()) || j + 1 >= static_cast<int>(zs_.size()))
        return false;
    // Every hole edge is a grid line, so each cell lies wholly inside or outside each hole and its
    // centre decides; strict comparisons suffice because a centre never sits on a line.
    const double x = (xs_[i] + xs_[i + 1]) * 0.5, z = (zs_[j] + zs_[j + 1]) * 0.5;
    for (const Rect& h : holes_)
        if (x > h.x0 && x < h.x1 && z > h.z0 && z < h.z1)
            return false;
    return true;
}

std::vector<Rect> HoleGrid::solidRects() const {
    std::vector<Rect> rects;
    const int columns = static_cast<int>(xs_.size()) - 1, rows = static_cast<int>(zs_.size()) - 1;
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            if (!solid(i, j))
                continue;
            // Extends the run while the next cell is solid, then jumps past it: cells solid,
            // solid, open, solid give two rects, the first two cells wide.
            int end = i;
            while (solid(end + 1, j))
                ++end;
            rects.push_back(Rect{xs_[i], xs_[end + 1], zs_[j], zs_[j + 1]});
            i = end;
        }
    return rects;
}

std::vector<HoleGrid::Edge> HoleGrid::rimEdges() const {
    std::vector<Edge> edges;
    const int columns = static_cast<int>(xs_.size()) - 1, rows = static_cast<int>(zs_.size()) - 1;
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            if (!solid(i, j))
                continue;
            // Edges are not merged, so an open side spanning three cells yields three edges.
            const glm::dvec2 nw(xs_[i], zs_[j]), ne(xs_[i + 1], zs_[j]);
            const glm::dvec2 sw(xs_[i], zs_[j + 1]), se(xs_[i + 1], zs_[j + 1]);
            // Walking each open side with the cell on the left puts the
            // open side on the right, where a wall's front faces.
            if (!solid(i, j - 1))
                edges.push_back({ne, nw});
            if (!solid(i + 1, j))
                edges.push_back({se, ne});
            if (!solid(i, j + 1))
                edges.push_back({sw, se});
            if (!solid(i - 1, j))
                edges.push_back({nw, sw});
        }
    return edges;
}

} // namespace assetgen
