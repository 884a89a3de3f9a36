/*
 * Turns flat faces and round shapes into triangles in the Mesh the builder holds (mesh_), with
 * corners counter-clockwise seen from the front. Each flat face goes through polygon, which drops
 * repeated corners, takes the face's normal by Newell's method, maps texture coordinates in the
 * face's own frame and fans the outline into triangles. Cylinders, cones and spheres write their
 * corners directly, each with its own normal, so they shade smoothly. The texture mode set by
 * stretchTexture or tileTexture applies to every face added after it, so it must be chosen first.
 */
#include "meshbuilder.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

const double kPi = 3.14159265358979323846;
const glm::dvec3 kUnitX(1.0, 0.0, 0.0), kUnitY(0.0, 1.0, 0.0), kUnitZ(0.0, 0.0, 1.0);

// (sin, cos) of step i of n around a full turn. The angle is taken from i
// modulo n, so a seam at a whole turn lands exactly on the first corner.
glm::dvec2 turn(int i, int n) {
    // Taking i modulo n makes step n give exactly the angle of step 0, e.g. n = 48 and i = 48 give
    // angle 0, so the last seam corner repeats the first bit for bit.
    double angle = 2.0 * kPi * (i % n) / n;
    return glm::dvec2(std::sin(angle), std::cos(angle));
}

// Angle 0 points to +z; the angle grows towards +x, which is counter-clockwise
// seen from above and to the right seen from outside.
glm::dvec3 radial(int i, int n) {
    // Step 0 gives (0, 0, 1), +z; step n/4 gives (1, 0, 0), +x.
    glm::dvec2 sc = turn(i, n);
    return glm::dvec3(sc.x, 0.0, sc.y);
}

// Sums the edges' cross terms; the result points to where the corners run counter-clockwise and is
// twice the area long. For the unit square (0,0,1), (1,0,1), (1,0,0), (0,0,0), only the second
// edge adds anything: n.y = 1·2 = 2, pointing up.
glm::dvec3 newellNormal(const std::vector<glm::dvec3>& p) {
    glm::dvec3 n(0.0);
    for (size_t i = 0; i < p.size(); ++i) {
        const glm::dvec3& a = p[i];
        const glm::dvec3& b = p[(i + 1) % p.size()];
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    return n;
}

// Collapses faces whose edges shrink to nothing: a ramp side with its low top equal to bottomY
// loses one repeated corner and becomes a triangle, and the low end's side falls to two corners
// and is dropped by polygon.
std::vector<glm::dvec3> withoutRepeats(const std::vector<glm::dvec3>& corners) {
    const double same = 1e-9;
    std::vector<glm::dvec3> out;
    for (const glm::dvec3& p : corners)
        if (out.empty() || glm::distance(p, out.back()) > same)
            out.push_back(p);
    // A last corner equal to the first would add a zero edge and count as a corner for the fan.
    while (out.size() > 1 && glm::distance(out.front(), out.back()) <= same)
        out.pop_back();
    return out;
}

glm::dvec3 at(const glm::dvec2& xz, double y) {
    return glm::dvec3(xz.x, y, xz.y);
}

} // namespace

void MeshBuilder::stretchTexture(glm::dvec2 uvMin, glm::dvec2 uvMax) {
    tiled_ = false;
    uvMin_ = uvMin;
    uvMax_ = uvMax;
}

void MeshBuilder::tileTexture(double unitsPerRepeat) {
    tiled_ = true;
    unitsPerRepeat_ = unitsPerRepeat;
}

// Maps (s, t) in 0..1 into the uv window; with window (0.5, 0)..(1, 0.5), (0.5, 0.5) gives (0.75,
// 0.25).
glm::dvec2 MeshBuilder::window(double s, double t) const {
    return uvMin_ + glm::dvec2(s, t) * (uvMax_ - uvMin_);
}

// Upright faces take world up projected onto them; floors take -z as up and ceilings +z. right =
// up × normal is the viewer's right seen from the front: normal +x gives right -z, normal +y gives
// up -z and right +x.
MeshBuilder::Frame MeshBuilder::faceFrame(const glm::dvec3& normal) {
    glm::dvec3 reference = std::fabs(normal.y) < 0.7 ? kUnitY : (normal.y > 0.0 ? -kUnitZ : kUnitZ);
    Frame frame;
    frame.up = glm::normalize(reference - normal * glm::dot(normal, reference));
    frame.right = glm::cross(frame.up, normal);
    return frame;
}

// Tiled: world distance along right and up, divided by unitsPerRepeat, so a floor point at x 32
// with 16 units per repeat has u 2; v is negated because v runs down the picture. Stretched: the
// face's extent in its frame fills the window, its top edge at t 0.
std::vector<glm::dvec2> MeshBuilder::flatUvs(const std::vector<glm::dvec3>& corners, const Frame& frame) const {
    std::vector<glm::dvec2> uvs;
    if (tiled_) {
        for (const glm::dvec3& p : corners)
            uvs.emplace_back(glm::dot(p, frame.right) / unitsPerRepeat_, -glm::dot(p, frame.up) / unitsPerRepeat_);
        return uvs;
    }
    double minRight = 1e300, maxRight = -1e300, minUp = 1e300, maxUp = -1e300;
    for (const glm::dvec3& p : corners) {
        minRight = std::min(minRight, glm::dot(p, frame.right));
        maxRight = std::max(maxRight, glm::dot(p, frame.right));
        minUp = std::min(minUp, glm::dot(p, frame.up));
        maxUp = std::max(maxUp, glm::dot(p, frame.up));
    }
    // Clamped so a face with no extent along one direction does not divide by zero.
    const double width = std::max(maxRight - minRight, 1e-12), height = std::max(maxUp - minUp, 1e-12);
    for (const glm::dvec3& p : corners)
        uvs.push_back(window((glm::dot(p, frame.right) - minRight) / width, (maxUp - glm::dot(p, frame.up)) / height));
    return uvs;
}

void MeshBuilder::triangle(const glm::dvec3& a, const glm::dvec3& b, const glm::dvec3& c) {
    polygon({a, b, c});
}

void MeshBuilder::quad(const glm::dvec3& a, const glm::dvec3& b, const glm::dvec3& c, const glm::dvec3& d) {
    polygon({a, b, c, d});
}

// Fanning from corner 0 needs a convex outline with corners in order.
void MeshBuilder::polygon(std::vector<glm::dvec3> corners) {
    corners = withoutRepeats(corners);
    if (corners.size() < 3)
        return;
    glm::dvec3 normal = newellNormal(corners);
    if (glm::length(normal) < 1e-12)
        return;  // no area: nothing to see
    normal = glm::normalize(normal);
    // The uvs come from the whole outline, so all triangles of one face share one mapping.
    const std::vector<glm::dvec2> uvs = flatUvs(corners, faceFrame(normal));
    for (size_t i = 1; i + 1 < corners.size(); ++i)
        mesh_.addTriangle({corners[0], normal, uvs[0]}, {corners[i], normal, uvs[i]},
                          {corners[i + 1], normal, uvs[i + 1]});
}

void MeshBuilder::rectangle(const glm::dvec3& centre, const glm::dvec3& normal, const glm::dvec3& up, double width,
                            double height) {
    // r = up × normal runs to the right seen from the front: normal +z and up +y give r along +x.
    const glm::dvec3 u = glm::normalize(up) * (height * 0.5);
    const glm::dvec3 r = glm::normalize(glm::cross(up, normal)) * (width * 0.5);
    quad(centre - r - u, centre + r - u, centre + r + u, centre - r + u);
}

// An empty or inverted area adds nothing, which removes zero-width strips left by floorWithHole.
// The corner order faces up.
void MeshBuilder::floor(const Rect& area, double y) {
    if (area.x1 <= area.x0 || area.z1 <= area.z0)
        return;
    quad({area.x0, y, area.z1}, {area.x1, y, area.z1}, {area.x1, y, area.z0}, {area.x0, y, area.z0});
}

// Clamps the hole to the area, then covers the rest with the strips before and after the hole in z
// at full width and the two beside it in x. For area 0..10 by 0..10 and hole 4..6 by 4..6: z 0..4,
// z 6..10, then x 0..4 and x 6..10 over z 4..6.
void MeshBuilder::floorWithHole(const Rect& area, const Rect& hole, double y) {
    const Rect h{std::max(hole.x0, area.x0), std::min(hole.x1, area.x1), std::max(hole.z0, area.z0),
                 std::min(hole.z1, area.z1)};
    floor({area.x0, area.x1, area.z0, h.z0}, y);
    floor({area.x0, area.x1, h.z1, area.z1}, y);
    floor({area.x0, h.x0, h.z0, h.z1}, y);
    floor({h.x1, area.x1, h.z0, h.z1}, y);
}

// Corners start at +z and run through +x, counter-clockwise seen from above, so their Newell
// normal points up.
std::vector<glm::dvec3> MeshBuilder::circle(const glm::dvec3& centre, double radius, int segments) const {
    std::vector<glm::dvec3> points;
    for (int i = 0; i < segments; ++i)
        points.push_back(centre + radial(i, segments) * radius);
    return points;
}

// Each quad runs outer i, outer i+1, inner i+1, inner i and faces up; an inner radius of 0 repeats
// the inner corner and leaves a triangle.
void MeshBuilder::ring(const glm::dvec3& centre, double inner, double outer, int segments) {
    for (int i = 0; i < segments; ++i)
        quad(centre + radial(i, segments) * outer, centre + radial(i + 1, segments) * outer,
             centre + radial(i + 1, segments) * inner, centre + radial(i, segments) * inner);
}

void MeshBuilder::disc(const glm::dvec3& centre, double radius, int segments, bool facingUp) {
    std::vector<glm::dvec3> points = circle(centre, radius, segments);
    // Reversing the circle flips its Newell normal to face down.
    if (!facingUp)
        std::reverse(points.begin(), points.end());
    polygon(points);
}

void MeshBuilder::wall(const glm::dvec2& from, const glm::dvec2& to, double bottomY, double topY) {
    // Faces (to − from) × up: from (0, 0) to (1, 0) faces +z.
    quad(at(from, bottomY), at(to, bottomY), at(to, topY), at(from, topY));
}

void MeshBuilder::box(const glm::dvec3& centre, const glm::dvec3& size, Facing facing, unsigned faces) {
    struct Side {
        unsigned flag;
        glm::dvec3 direction;
    };
    static const Side sides[6] = {{FaceMinusX, -kUnitX}, {FacePlusX, kUnitX},  {FaceBottom, -kUnitY},
                                  {FaceTop, kUnitY},     {FaceMinusZ, -kUnitZ}, {FacePlusZ, kUnitZ}};
    for (const Side& side : sides) {
        if (!(faces & side.flag))
            continue;
        // Inward boxes show their faces from inside, as for a room.
        const glm::dvec3 front = facing == Facing::Outward ? side.direction : -side.direction;
        const Frame frame = faceFrame(front);
        // Width and height are the size along the face's right and up: size (10, 4, 6) on the +x
        // side gives up y and right -z, width 6, height 4.
        rectangle(centre + side.direction * size * 0.5, front, frame.up,
                  std::fabs(glm::dot(frame.right, size)), std::fabs(glm::dot(frame.up, size)));
    }
}

// The footprint must run counter-clockwise seen from above so the top faces up and the sides face
// out. The tops may differ per corner; the sides follow them.
void MeshBuilder::block(const std::array<glm::dvec2, 4>& footprint, const std::array<double, 4>& topY,
                        double bottomY) {
    std::vector<glm::dvec3> top, bottom;
    for (int i = 0; i < 4; ++i) {
        top.push_back(at(footprint[i], topY[i]));
        // Inserting at the front reverses the bottom outline so it faces down.
        bottom.insert(bottom.begin(), at(footprint[i], bottomY));
    }
    polygon(top);
    polygon(bottom);
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        polygon({at(footprint[i], bottomY), at(footprint[j], bottomY), at(footprint[j], topY[j]),
                 at(footprint[i], topY[i])});
    }
}

void MeshBuilder::ramp(const Rect& area, Rise rise, double lowY, double highY, double bottomY) {
    // South-west, south-east, north-east, north-west: counter-clockwise from above.
    const std::array<glm::dvec2, 4> footprint = {glm::dvec2(area.x0, area.z1), glm::dvec2(area.x1, area.z1),
                                                 glm::dvec2(area.x1, area.z0), glm::dvec2(area.x0, area.z0)};
    std::array<bool, 4> high{};
    switch (rise) {
    case Rise::TowardsPlusX: high = {false, true, true, false}; break;
    case Rise::TowardsMinusX: high = {true, false, false, true}; break;
    case Rise::TowardsPlusZ: high = {true, true, false, false}; break;
    case Rise::TowardsMinusZ: high = {false, false, true, true}; break;
    }
    // Zero-initialised so a rise value outside the switch leaves every corner low.
    std::array<double, 4> topY{};
    for (int i = 0; i < 4; ++i)
        topY[i] = high[i] ? highY : lowY;
    block(footprint, topY, bottomY);
}

// Adds the two triangles across the bottomLeft–topRight diagonal as given, with no normal or uv of
// its own.
void MeshBuilder::smoothQuad(const MeshVertex& bottomLeft, const MeshVertex& bottomRight, const MeshVertex& topRight,
                             const MeshVertex& topLeft) {
    mesh_.addTriangle(bottomLeft, bottomRight, topRight);
    mesh_.addTriangle(bottomLeft, topRight, topLeft);
}

void MeshBuilder::cylinder(const glm::dvec3& baseCentre, double radius, double height, int segments, Facing facing,
                           bool caps) {
    const bool outward = facing == Facing::Outward;
    const glm::dvec3 top = baseCentre + kUnitY * height;
    auto corner = [&](int i, bool atTop) {
        // Step segments has s = 1 but lands on the position of step 0, so the seam gets its own
        // uvs.
        const double s = static_cast<double>(i) / segments;
        const glm::dvec3 out = radial(i, segments);
        const glm::dvec3 p = (atTop ? top : baseCentre) + out * radius;
        // Tiled u is arc length, negated inward so the picture reads left to right seen from
        // inside; v is minus height.
        const double arc = 2.0 * kPi * radius * (outward ? s : -s);
        const glm::dvec2 uv = tiled_ ? glm::dvec2(arc, -p.y) / unitsPerRepeat_
                                     : window(outward ? s : 1.0 - s, atTop ? 0.0 : 1.0);
        return MeshVertex{p, outward ? out : -out, uv};
    };
    for (int i = 0; i < segments; ++i) {
        if (outward)
            smoothQuad(corner(i, false), corner(i + 1, false), corner(i + 1, true), corner(i, true));
        else
            smoothQuad(corner(i + 1, false), corner(i, false), corner(i, true), corner(i + 1, true));
    }
    if (caps) {
        // The caps face away from the wall's front side: up and down outward, inward for a closed
        // inside.
        disc(top, radius, segments, outward);
        disc(baseCentre, radius, segments, !outward);
    }
}

void MeshBuilder::cone(const glm::dvec3& baseCentre, const glm::dvec3& tip, double radius, int segments, bool cap) {
    const double height = glm::distance(tip, baseCentre);
    const glm::dvec3 axis = (tip - baseCentre) / height;
    // Two directions across the axis, turned like x and z are about y.
    const glm::dvec3 ex = std::fabs(axis.y) > 0.9 ? glm::normalize(kUnitX - axis * axis.x)
                                                  : glm::normalize(glm::cross(kUnitY, axis));
    const glm::dvec3 ez = glm::cross(ex, axis);
    auto across = [&](double angle) { return ex * std::sin(angle) + ez * std::cos(angle); };
    // Perpendicular to the slant: (out·height + axis·radius) · (axis·height − out·radius) =
    // radius·height − height·radius = 0.
    auto slantNormal = [&](const glm::dvec3& out) { return glm::normalize(out * height + axis * radius); };
    std::vector<glm::dvec3> rim;
    for (int i = 0; i < segments; ++i) {
        const glm::dvec2 sc0 = turn(i, segments), sc1 = turn(i + 1, segments);
        const glm::dvec3 out0 = ex * sc0.x + ez * sc0.y, out1 = ex * sc1.x + ez * sc1.y;
        const double s0 = static_cast<double>(i) / segments, s1 = static_cast<double>(i + 1) / segments;
        // Each triangle gets the tip normal of its middle angle, since the tip has no single
        // direction.
        const glm::dvec3 outMid = across(2.0 * kPi * (i + 0.5) / segments);
        // Cone texture coordinates always use the stretch window: u around the rim, the tip at v
        // 0.
        mesh_.addTriangle({baseCentre + out0 * radius, slantNormal(out0), window(s0, 1.0)},
                          {baseCentre + out1 * radius, slantNormal(out1), window(s1, 1.0)},
                          {tip, slantNormal(outMid), window((s0 + s1) * 0.5, 0.0)});
        // Inserting at the front reverses the rim so the cap faces away from the tip.
        rim.insert(rim.begin(), baseCentre + out0 * radius);
    }
    if (cap)
        polygon(rim);
}

void MeshBuilder::sphere(const glm::dvec3& centre, double radius, int rings, int segments) {
    // Ring 0 is the top pole (+y) and ring rings the bottom; u goes around with the turn, v down
    // from the top.
    auto corner = [&](int ring, int i) {
        // Exact poles, so that the corners there meet in one point.
        const double polar = kPi * ring / rings;
        const double sinPolar = (ring == 0 || ring == rings) ? 0.0 : std::sin(polar);
        const double cosPolar = ring == 0 ? 1.0 : (ring == rings ? -1.0 : std::cos(polar));
        const glm::dvec3 out = radial(i, segments) * sinPolar + kUnitY * cosPolar;
        return MeshVertex{centre + out * radius, out, window(static_cast<double>(i) / segments,
                                                             static_cast<double>(ring) / rings)};
    };
    for (int ring = 0; ring < rings; ++ring)
        for (int i = 0; i < segments; ++i) {
            MeshVertex bottomLeft = corner(ring + 1, i), bottomRight = corner(ring + 1, i + 1);
            MeshVertex topRight = corner(ring, i + 1), topLeft = corner(ring, i);
            const double middle = (i + 0.5) / segments;
            // The top row collapses to triangles meeting at the pole; that corner takes the middle
            // of its segment in u so the picture is not skewed.
            if (ring == 0) {
                topLeft.uv = window(middle, 0.0);
                mesh_.addTriangle(bottomLeft, bottomRight, topLeft);
            } else if (ring == rings - 1) {
                // Likewise the bottom row, whose bottom corners both sit at the lower pole.
                bottomLeft.uv = window(middle, 1.0);
                mesh_.addTriangle(bottomLeft, topRight, topLeft);
            } else {
                smoothQuad(bottomLeft, bottomRight, topRight, topLeft);
            }
        }
}

} // namespace assetgen
