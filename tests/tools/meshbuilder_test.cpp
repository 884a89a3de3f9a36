/*
 * Builds shapes into a fresh Mesh and checks the triangles it emits: winding, facing, texture
 * coordinates, holes, ramp heights and welding. Corners are read three at a time from corners(),
 * and the cross product of two edges gives each triangle's front, the side from which its corners
 * run counter-clockwise. Each solid case pairs a build function with a point inside it and an
 * expected facing, so one loop checks every solid the same way. The other tests give the builder
 * texture settings before building and then compare coordinates against values worked out from the
 * positions.
 */
#include "meshbuilder.h"

#include <gtest/gtest.h>

#include <functional>

using namespace assetgen;

namespace {

// Not normalised: its length is twice the triangle's area. The caller must point at the first of
// three consecutive corners.
glm::dvec3 faceNormal(const MeshVertex* corner) {
    return glm::cross(corner[1].position - corner[0].position, corner[2].position - corner[0].position);
}

// Adds half of each triangle's edge cross product; a right triangle with unit legs adds 0.5.
double area(const Mesh& mesh) {
    double sum = 0.0;
    for (size_t i = 0; i < mesh.corners().size(); i += 3)
        sum += 0.5 * glm::length(faceNormal(&mesh.corners()[i]));
    return sum;
}

// The side check measures each face against inside; facing says whether faces must point away from
// that point or towards it.
struct SolidCase {
    const char* name;
    std::function<void(MeshBuilder&)> build;
    glm::dvec3 inside;  // a point inside the solid
    Facing facing;
};

// Box arguments work as centre and size, so {1, 2, 3} is the box's middle; the cylinder's inside
// point {0, 0.5, 0} lies 1.5 above its base point {0, -1, 0}. The inward cases reuse the outward
// cases' points.
const SolidCase kSolids[] = {
    {"box", [](MeshBuilder& b) { b.box({1, 2, 3}, {2, 4, 6}); }, {1, 2, 3}, Facing::Outward},
    {"room", [](MeshBuilder& b) { b.box({1, 2, 3}, {2, 4, 6}, Facing::Inward); }, {1, 2, 3}, Facing::Inward},
    {"cylinder", [](MeshBuilder& b) { b.cylinder({0, -1, 0}, 2, 3, 12); }, {0, 0.5, 0}, Facing::Outward},
    {"tube", [](MeshBuilder& b) { b.cylinder({0, -1, 0}, 2, 3, 12, Facing::Inward); }, {0, 0.5, 0},
     Facing::Inward},
    {"upright cone", [](MeshBuilder& b) { b.cone({0, 0, 0}, {0, 3, 0}, 1, 10); }, {0, 0.7, 0}, Facing::Outward},
    {"slanted cone", [](MeshBuilder& b) { b.cone({1, 1, 1}, {3, 2, -1}, 0.5, 8); }, {1.5, 1.25, 0.5},
     Facing::Outward},
    {"hanging cone", [](MeshBuilder& b) { b.cone({0, 0, 0}, {0, -2, 0}, 1, 6); }, {0, -0.5, 0}, Facing::Outward},
    {"sphere", [](MeshBuilder& b) { b.sphere({5, 0, 0}, 2, 8, 12); }, {5, 0, 0}, Facing::Outward},
    {"ramp +x", [](MeshBuilder& b) { b.ramp({0, 10, 0, 4}, Rise::TowardsPlusX, 0, 3, -1); }, {5, 0.5, 2},
     Facing::Outward},
    {"ramp -z", [](MeshBuilder& b) { b.ramp({0, 4, 0, 10}, Rise::TowardsMinusZ, 1, 3, 0); }, {2, 1, 5},
     Facing::Outward},
    {"block", [](MeshBuilder& b) { b.block({{{0, 2}, {3, 2}, {2, 0}, {0, 0}}}, {1, 2, 2, 1}, -1); }, {1, 0, 1},
     Facing::Outward},
};

} // namespace

TEST(MeshBuilder, SolidsWindTheirFrontsOutOfOrIntoThemselves) {
    for (const SolidCase& solid : kSolids) {
        Mesh mesh;
        MeshBuilder builder(mesh);
        solid.build(builder);
        // Stops the whole test, because an empty mesh would pass both counts with zero.
        ASSERT_GT(mesh.triangleCount(), 0) << solid.name;
        int wrongWinding = 0, wrongSide = 0;
        for (size_t i = 0; i < mesh.corners().size(); i += 3) {
            const MeshVertex* t = &mesh.corners()[i];
            const glm::dvec3 n = faceNormal(t);
            for (int k = 0; k < 3; ++k)
                wrongWinding += glm::dot(n, t[k].normal) <= 0.0;
            const glm::dvec3 middle = (t[0].position + t[1].position + t[2].position) / 3.0;
            // Positive means the face's front looks away from the inside point; outward solids
            // need it positive and inward ones negative, and zero fails either way.
            const double away = glm::dot(n, middle - solid.inside);
            wrongSide += solid.facing == Facing::Outward ? away <= 0.0 : away >= 0.0;
        }
        EXPECT_EQ(wrongWinding, 0) << solid.name;
        EXPECT_EQ(wrongSide, 0) << solid.name;
    }
}

// A box centred on the origin with size 2 has corners at ±1, so the sign of the dot with left or
// up splits each face's corners into its two edges. For the wall facing +z, a corner at x −1 gives
// dot 1 with left {−1, 0, 0}, so its u must be 0; one at y 1 must have v 0, so v grows downwards.
TEST(MeshBuilder, StretchedPicturesStandUprightAndUnmirroredSeenFromTheFront) {
    struct FaceCase {
        const char* name;
        glm::dvec3 normal;
        glm::dvec3 left, up;  // directions of the picture's left and top, seen from the front
    };
    const FaceCase faces[] = {{"wall facing +z", {0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
                              {"wall facing -z", {0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
                              {"wall facing +x", {1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                              {"floor", {0, 1, 0}, {-1, 0, 0}, {0, 0, -1}}};
    for (const FaceCase& face : faces) {
        Mesh mesh;
        MeshBuilder builder(mesh);
        builder.box(glm::dvec3(0.0), glm::dvec3(2.0), Facing::Outward,
                    face.normal.y > 0 ? FaceTop : (face.normal.z > 0 ? FacePlusZ : (face.normal.z < 0 ? FaceMinusZ : FacePlusX)));
        // Two triangles prove the mask limited the box to one face.
        ASSERT_EQ(mesh.triangleCount(), 2) << face.name;
        for (const MeshVertex& corner : mesh.corners()) {
            EXPECT_DOUBLE_EQ(corner.uv.x, glm::dot(corner.position, face.left) > 0 ? 0.0 : 1.0) << face.name;
            EXPECT_DOUBLE_EQ(corner.uv.y, glm::dot(corner.position, face.up) > 0 ? 0.0 : 1.0) << face.name;
        }
    }
}

// The window set before building applies to both shapes built after it; the 1e-12 margin allows
// for rounding.
TEST(MeshBuilder, StretchWindowLimitsTheCoordinates) {
    Mesh mesh;
    MeshBuilder builder(mesh);
    builder.stretchTexture({0.25, 0.5}, {0.75, 0.6});
    builder.box(glm::dvec3(0.0), glm::dvec3(1.0, 2.0, 3.0));
    builder.cylinder(glm::dvec3(0.0), 1.0, 2.0, 8);
    for (const MeshVertex& corner : mesh.corners()) {
        EXPECT_GE(corner.uv.x, 0.25 - 1e-12);
        EXPECT_LE(corner.uv.x, 0.75 + 1e-12);
        EXPECT_GE(corner.uv.y, 0.5 - 1e-12);
        EXPECT_LE(corner.uv.y, 0.6 + 1e-12);
    }
}

// Two floors and two walls meet along x 8, so any seam would show at those corners.
TEST(MeshBuilder, TiledFloorsAndWallsJoinWithoutASeam) {
    Mesh mesh;
    MeshBuilder builder(mesh);
    builder.tileTexture(4.0);
    builder.floor({0, 8, 0, 8}, 0.0);
    builder.floor({8, 16, 0, 8}, 0.0);
    builder.wall({0, 8}, {8, 8}, 0.0, 4.0);
    builder.wall({8, 8}, {16, 8}, 0.0, 4.0);
    // Corners at the same place on faces of the same direction share their coordinates.
    for (const MeshVertex& a : mesh.corners())
        for (const MeshVertex& b : mesh.corners())
            if (glm::distance(a.position, b.position) < 1e-9 && glm::dot(a.normal, b.normal) > 0.99) {
                // The pair loop also compares each corner with itself. The dot above 0.99 limits
                // the check to faces of nearly the same direction.
                EXPECT_LT(glm::distance(a.uv, b.uv), 1e-12);
            }
    // One repeat every 4 units: a floor corner at x 8 is two repeats from x 0.
    for (const MeshVertex& corner : mesh.corners())
        if (corner.normal.y > 0.5) {
            // A floor corner at x 16 must have u 4.
            EXPECT_NEAR(corner.uv.x, corner.position.x / 4.0, 1e-12);
        }
}

// The hole spans 2 in x and 5 in z, so 100 − 10 = 90 is left.
TEST(MeshBuilder, FloorWithHoleLeavesTheHoleOpen) {
    Mesh mesh;
    MeshBuilder builder(mesh);
    builder.floorWithHole({0, 10, 0, 10}, {4, 6, 3, 8}, 2.0);
    EXPECT_NEAR(area(mesh), 100.0 - 10.0, 1e-9);
    for (const MeshVertex& corner : mesh.corners()) {
        EXPECT_DOUBLE_EQ(corner.position.y, 2.0);
        EXPECT_GT(corner.normal.y, 0.99);
    }
    // No triangle covers the middle of the hole.
    const glm::dvec3 hole(5.0, 2.0, 5.5);
    // The three triangles from the hole point to the edges add up to the triangle's own area only
    // when the point lies inside it or on its edge; the 1e-9 margin also counts an edge point as
    // covered.
    for (size_t i = 0; i < mesh.corners().size(); i += 3) {
        const MeshVertex* t = &mesh.corners()[i];
        double parts = 0.0;
        for (int k = 0; k < 3; ++k)
            parts += 0.5 * glm::length(glm::cross(t[k].position - hole, t[(k + 1) % 3].position - hole));
        EXPECT_GT(parts, 0.5 * glm::length(faceNormal(t)) + 1e-9);
    }
}

// The top runs from −15 at z 20 up to −1 at z 0, and the bottom sits at −16; halfway, at z 10, the
// top is at −8.
TEST(MeshBuilder, RampClimbsFromItsLowToItsHighEdge) {
    Mesh mesh;
    MeshBuilder builder(mesh);
    builder.ramp({-5, 5, 0, 20}, Rise::TowardsMinusZ, -15.0, -1.0, -16.0);
    glm::dvec3 lo, hi;
    mesh.bounds(lo, hi);
    EXPECT_DOUBLE_EQ(lo.y, -16.0);
    EXPECT_DOUBLE_EQ(hi.y, -1.0);
    for (const MeshVertex& corner : mesh.corners())
        if (corner.normal.y > 0.5) {
            // Top face: -15 at z 20, -1 at z 0.
            EXPECT_NEAR(corner.position.y, -15.0 + 14.0 * (20.0 - corner.position.z) / 20.0, 1e-9);
        }
}

// The two triangles share the diagonal from (0, 0, 0) to (1, 1, 0), with copies off by 1e-13.
TEST(Mesh, WeldJoinsCornersAtTheSamePlace) {
    Mesh mesh;
    const glm::dvec3 n(0, 0, 1);
    mesh.addTriangle({{0, 0, 0}, n, {}}, {{1, 0, 0}, n, {}}, {{1, 1, 0}, n, {}});
    // The shared corners differ by rounding only.
    mesh.addTriangle({{0, 0, 1e-13}, n, {}}, {{1, 1 + 1e-13, 0}, n, {}}, {{0, 1, 0}, n, {}});
    std::vector<glm::dvec3> points;
    std::vector<int> pointOfCorner;
    mesh.weld(points, pointOfCorner);
    EXPECT_EQ(points.size(), 4u);
    // Points are numbered in order of first use, so the second triangle's corners map to 0, 2 and
    // the new point 3.
    EXPECT_EQ(pointOfCorner, (std::vector<int>{0, 1, 2, 0, 2, 3}));
}
