#pragma once

#include "mesh.h"

#include <array>
#include <vector>

namespace assetgen {

// Which way a solid's faces look: out of it (an object seen from outside) or
// into it (a room or a pit seen from inside).
enum class Facing { Outward, Inward };

// Faces of a box, to leave some out (a pit has no top, a room no floor...).
enum BoxFaces : unsigned {
    FaceMinusX = 1u,
    FacePlusX = 2u,
    FaceBottom = 4u,
    FaceTop = 8u,
    FaceMinusZ = 16u,
    FacePlusZ = 32u,
    SideFaces = FaceMinusX | FacePlusX | FaceMinusZ | FacePlusZ,
    AllFaces = 63u
};

// An area of the ground plane, x0 < x1 and z0 < z1.
struct Rect {
    double x0, x1, z0, z1;
};

// The direction in which a ramp climbs.
enum class Rise { TowardsPlusX, TowardsMinusX, TowardsPlusZ, TowardsMinusZ };

// Adds shapes to a Mesh: every face counter-clockwise seen from its front,
// with normals pointing out of that front and texture coordinates that show
// pictures upright and unmirrored from there. y is up.
//
// Texture placement applies to the shapes added after it is chosen:
//  - stretchTexture: each flat face shows the picture window [uvMin, uvMax]
//    once, and round shapes wrap it once around; good for objects.
//  - tileTexture: flat faces and cylinder walls take coordinates from their
//    position, one repeat of the picture every `unitsPerRepeat`, so faces
//    that meet join without a seam; good for level floors and walls.
// A flat face's "up" in the picture is world up on walls and -z (north) on
// floors; "right" is to the right as seen from the face's front.
class MeshBuilder {
public:
    explicit MeshBuilder(Mesh& mesh) : mesh_(mesh) {}

    void stretchTexture(glm::dvec2 uvMin = glm::dvec2(0.0), glm::dvec2 uvMax = glm::dvec2(1.0));
    void tileTexture(double unitsPerRepeat);

    // Flat faces, corners counter-clockwise as seen from the front.
    void triangle(const glm::dvec3& a, const glm::dvec3& b, const glm::dvec3& c);
    void quad(const glm::dvec3& a, const glm::dvec3& b, const glm::dvec3& c, const glm::dvec3& d);
    void polygon(std::vector<glm::dvec3> corners);  // convex; repeated corners are dropped
    // A width x height rectangle around `centre`, its front facing `normal`.
    void rectangle(const glm::dvec3& centre, const glm::dvec3& normal, const glm::dvec3& up, double width,
                   double height);

    // Ground pieces, front facing up, and upright walls.
    void floor(const Rect& area, double y);
    void floorWithHole(const Rect& area, const Rect& hole, double y);
    // A flat ring facing up (a terrace around a hole of radius `inner`).
    void ring(const glm::dvec3& centre, double inner, double outer, int segments);
    // A circle facing up, or down when `facingUp` is false.
    void disc(const glm::dvec3& centre, double radius, int segments, bool facingUp);
    // From `from` to `to` (x, z), bottom to top; the front is on the right
    // hand when walking from `from` to `to`.
    void wall(const glm::dvec2& from, const glm::dvec2& to, double bottomY, double topY);

    // Solids.
    void box(const glm::dvec3& centre, const glm::dvec3& size, Facing facing = Facing::Outward,
             unsigned faces = AllFaces);
    // A solid over a convex four-cornered footprint (x, z), counter-clockwise
    // seen from above, with its own top height at each corner.
    void block(const std::array<glm::dvec2, 4>& footprint, const std::array<double, 4>& topY, double bottomY);
    // A solid wedge over `area` whose top climbs from lowY to highY.
    void ramp(const Rect& area, Rise rise, double lowY, double highY, double bottomY);
    void cylinder(const glm::dvec3& baseCentre, double radius, double height, int segments,
                  Facing facing = Facing::Outward, bool caps = true);
    // Base circle around `baseCentre` across the axis towards `tip`.
    void cone(const glm::dvec3& baseCentre, const glm::dvec3& tip, double radius, int segments, bool cap = true);
    void sphere(const glm::dvec3& centre, double radius, int rings, int segments);

private:
    struct Frame {
        glm::dvec3 right, up;
    };
    static Frame faceFrame(const glm::dvec3& normal);
    glm::dvec2 window(double s, double t) const;
    std::vector<glm::dvec2> flatUvs(const std::vector<glm::dvec3>& corners, const Frame& frame) const;
    void smoothQuad(const MeshVertex& bottomLeft, const MeshVertex& bottomRight, const MeshVertex& topRight,
                    const MeshVertex& topLeft);
    std::vector<glm::dvec3> circle(const glm::dvec3& centre, double radius, int segments) const;

    Mesh& mesh_;
    bool tiled_ = false;
    double unitsPerRepeat_ = 1.0;
    glm::dvec2 uvMin_{0.0};
    glm::dvec2 uvMax_{1.0};
};

} // namespace assetgen
