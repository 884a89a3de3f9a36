/*
 * Turns level shapes into geometry in one FbxScene. Each call finds or creates the root node for
 * its Surface and wraps that mesh in a MeshBuilder with the surface's texture tiling. Floors and
 * slabs with holes go through HoleGrid, which supplies the solid rectangles and rim edges.
 */
#include "levelkit.h"

#include "assetpaths.h"
#include "holegrid.h"

#include <cmath>

namespace assetgen {

namespace {
const double kPi = 3.14159265358979323846;
}

Mesh& LevelKit::mesh(const Surface& surface) {
    // Surfaces are keyed by name; the texture is used only the first time a name is seen.
    return scene_.surface(surface.name, assetpaths::texture(surface.texture));
}

MeshBuilder LevelKit::builder(const Surface& surface) {
    MeshBuilder b(mesh(surface));
    b.tileTexture(surface.unitsPerRepeat);
    return b;
}

// One floor piece per solid rectangle, so holes are left out without clipping.
void LevelKit::floor(const Surface& top, const Rect& area, double y, const std::vector<Rect>& holes) {
    MeshBuilder b = builder(top);
    for (const Rect& r : HoleGrid(area, holes).solidRects())
        b.floor(r, y);
}

// The same rectangles as floor, passed to quad in this corner order instead of through floor, for
// the underside.
void LevelKit::ceiling(const Surface& bottom, const Rect& area, double y, const std::vector<Rect>& holes) {
    MeshBuilder b = builder(bottom);
    for (const Rect& r : HoleGrid(area, holes).solidRects())
        b.quad({r.x0, y, r.z0}, {r.x1, y, r.z0}, {r.x1, y, r.z1}, {r.x0, y, r.z1});
}

void LevelKit::slab(const Surface& top, const Surface& edge, const Surface& bottom, const Rect& area, double topY,
                    double bottomY, const std::vector<Rect>& holes) {
    floor(top, area, topY, holes);
    ceiling(bottom, area, bottomY, holes);
    MeshBuilder b = builder(edge);
    // Rim walls run from bottomY to topY along each solid-to-open edge, which closes both the
    // outer border and the hole sides.
    for (const HoleGrid::Edge& e : HoleGrid(area, holes).rimEdges())
        b.wall(e.from, e.to, bottomY, topY);
}

void LevelKit::platform(const Surface& top, const Surface& edge, const Rect& area, double topY, double bottomY) {
    const glm::dvec3 centre((area.x0 + area.x1) * 0.5, (topY + bottomY) * 0.5, (area.z0 + area.z1) * 0.5);
    const glm::dvec3 size(area.x1 - area.x0, topY - bottomY, area.z1 - area.z0);
    // Top and sides use two builders on two surfaces; no bottom face is requested.
    builder(top).box(centre, size, Facing::Outward, FaceTop);
    builder(edge).box(centre, size, Facing::Outward, SideFaces);
}

void LevelKit::wall(const Surface& surface, const Rect& footprint, double bottomY, double topY) {
    const glm::dvec3 centre((footprint.x0 + footprint.x1) * 0.5, (topY + bottomY) * 0.5,
                            (footprint.z0 + footprint.z1) * 0.5);
    const glm::dvec3 size(footprint.x1 - footprint.x0, topY - bottomY, footprint.z1 - footprint.z0);
    builder(surface).box(centre, size, Facing::Outward, SideFaces | FaceTop);
}

void LevelKit::pitSides(const Surface& surface, const Rect& hole, double bottomY, double topY) {
    const glm::dvec3 centre((hole.x0 + hole.x1) * 0.5, (topY + bottomY) * 0.5, (hole.z0 + hole.z1) * 0.5);
    const glm::dvec3 size(hole.x1 - hole.x0, topY - bottomY, hole.z1 - hole.z0);
    // Faces point inward so they are seen from inside the hole; only the sides are built.
    builder(surface).box(centre, size, Facing::Inward, SideFaces);
}

void LevelKit::ramp(const Surface& surface, const Rect& area, Rise rise, double lowY, double highY, double bottomY) {
    builder(surface).ramp(area, rise, lowY, highY, bottomY);
}

void LevelKit::terrace(const Surface& top, const Surface& edge, const glm::dvec3& centre, double radius,
                       double innerRadius, double topY, int segments) {
    // The side runs from centre.y up to topY.
    builder(edge).cylinder(centre, radius, topY - centre.y, segments, Facing::Outward, false);
    const glm::dvec3 middle(centre.x, topY, centre.z);
    MeshBuilder b = builder(top);
    // With an inner radius, the top is only an annulus and the middle stays open.
    if (innerRadius > 0.0) {
        b.ring(middle, innerRadius, radius, segments);
        return;
    }
    // Triangles from the middle rather than a fan from the rim: no slivers
    // under the ball.
    b.ring(middle, radius * 0.5, radius, segments);
    // i % segments wraps, so rim(segments) is rim(0) and the last triangle closes the circle; i =
    // 0 points toward +z.
    auto rim = [&](int i) {
        const double angle = 2.0 * kPi * (i % segments) / segments;
        return middle + glm::dvec3(std::sin(angle), 0.0, std::cos(angle)) * (radius * 0.5);
    };
    for (int i = 0; i < segments; ++i)
        b.triangle(middle, rim(i), rim(i + 1));
}

void LevelKit::hangingCone(const Surface& surface, const glm::dvec3& tip, double radius, double topY, int segments) {
    // The base circle sits at topY straight above the tip, so the cone points down.
    builder(surface).cone(glm::dvec3(tip.x, topY, tip.z), tip, radius, segments, false);
}

} // namespace assetgen
