#pragma once

#include "fbxscene.h"
#include "meshbuilder.h"

#include <vector>

namespace assetgen {

// A level surface: the scene node it lands in, its picture in Texturen/ and
// how many units one repeat of the picture covers.
struct Surface {
    const char* name;
    const char* texture;
    double unitsPerRepeat;
};

// The parts level geometry is made of, in world space (y up), each added to
// the node of the surface it shows. Faces look where the ball and the camera
// see them from: floors up, ceilings down, walls into the room they bound.
class LevelKit {
public:
    explicit LevelKit(FbxScene& scene) : scene_(scene) {}

    // Upward faces over `area` at height y, without the holes.
    void floor(const Surface& top, const Rect& area, double y, const std::vector<Rect>& holes = {});
    // Downward faces: the underside of a floor, seen from below.
    void ceiling(const Surface& bottom, const Rect& area, double y, const std::vector<Rect>& holes = {});
    // A solid plate: floor on top, ceiling below, and upright edges on its
    // rim and around each hole, facing out of the plate.
    void slab(const Surface& top, const Surface& edge, const Surface& bottom, const Rect& area, double topY,
              double bottomY, const std::vector<Rect>& holes = {});
    // A block standing on the ground at bottomY: the floor on top, the
    // edge surface on its four sides.
    void platform(const Surface& top, const Surface& edge, const Rect& area, double topY, double bottomY);
    // A wall block over `footprint` from bottomY to topY, all faces but the bottom.
    void wall(const Surface& surface, const Rect& footprint, double bottomY, double topY);
    // The four upright sides of a hole or pit, facing into it.
    void pitSides(const Surface& surface, const Rect& hole, double bottomY, double topY);
    void ramp(const Surface& surface, const Rect& area, Rise rise, double lowY, double highY, double bottomY);
    // A round terrace around `centre` (its y is the ground it stands on):
    // upright rim of `radius` up to topY, flat top from innerRadius out
    // (a full disc when innerRadius is 0).
    void terrace(const Surface& top, const Surface& edge, const glm::dvec3& centre, double radius, double innerRadius,
                 double topY, int segments);
    // A cone hanging under a floating island, from its underside at topY
    // down to the tip.
    void hangingCone(const Surface& surface, const glm::dvec3& tip, double radius, double topY, int segments);

private:
    MeshBuilder builder(const Surface& surface);
    Mesh& mesh(const Surface& surface);

    FbxScene& scene_;
};

} // namespace assetgen
