#include "objectmodels.h"
#include "skyatlas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <tuple>

using assetgen::ObjectModels;
using assetgen::SkyAtlas;

namespace {

const SkyAtlas kAtlas(ObjectModels::kSkyHalfSize);

// A point of the box to a thousandth, as a key.
std::tuple<long, long, long> key(const glm::dvec3& p) {
    return {std::lround(p.x * 1000.0), std::lround(p.y * 1000.0), std::lround(p.z * 1000.0)};
}

glm::dvec2 texel(const SkyAtlas::Piece& piece, double s, double t) {
    return piece.uv(s, t) * glm::dvec2(SkyAtlas::kWidth, SkyAtlas::kHeight);
}

} // namespace

TEST(SkyAtlas, TilesLieInThePictureWithoutOverlap) {
    int unused = 0;
    for (int y = 0; y < SkyAtlas::kHeight; ++y)
        for (int x = 0; x < SkyAtlas::kWidth; ++x) {
            int holders = 0;
            for (const SkyAtlas::Piece& piece : kAtlas.pieces()) holders += piece.holdsPixel(x, y);
            ASSERT_LE(holders, 1) << "pixel " << x << " " << y;
            unused += holders == 0;
        }
    for (const SkyAtlas::Piece& piece : kAtlas.pieces()) {
        EXPECT_GE(piece.tileX, 0);
        EXPECT_GE(piece.tileY, 0);
        EXPECT_LE(piece.tileX + piece.tileWidth, SkyAtlas::kWidth);
        EXPECT_LE(piece.tileY + piece.tileHeight, SkyAtlas::kHeight);
    }
    // One corner square of 96 x 96 is left over.
    EXPECT_EQ(unused, 96 * 96);
}

// The ten pieces close the box: each lies in one of its faces and their
// areas add up to its surface.
TEST(SkyAtlas, PiecesCloseTheBoxSeenFromInside) {
    const glm::dvec3 half = ObjectModels::kSkyHalfSize;
    double area = 0.0;
    for (const SkyAtlas::Piece& piece : kAtlas.pieces()) {
        const glm::dvec3 front = glm::cross(piece.across, -piece.down);
        // Right across and down the piece, its front looks at the centre.
        EXPECT_LT(glm::dot(front, piece.point(0.5, 0.5)), 0.0);
        const glm::dvec3 outward = -glm::normalize(front);
        for (double s : {0.0, 1.0})
            for (double t : {0.0, 1.0}) {
                const glm::dvec3 p = piece.point(s, t);
                EXPECT_TRUE(glm::all(glm::lessThanEqual(glm::abs(p), half + 1e-9)));
                EXPECT_NEAR(glm::dot(p, outward), glm::dot(glm::abs(outward), half), 1e-9);
            }
        area += glm::length(front);
    }
    EXPECT_NEAR(area, 8.0 * (half.x * half.y + half.y * half.z + half.z * half.x), 1e-6);
}

// A texel's centre and the point it is painted for agree both ways, on
// turned tiles too.
TEST(SkyAtlas, TexelsShowThePointsWhoseCoordinatesTheyHold) {
    for (const SkyAtlas::Piece& piece : kAtlas.pieces())
        for (double s : {0.0, 0.25, 1.0})
            for (double t : {0.0, 0.5, 1.0}) {
                const glm::dvec2 at = texel(piece, s, t);
                EXPECT_LT(glm::distance(kAtlas.pointAtTexel(at.x, at.y), piece.point(s, t)), 1e-9)
                    << "tile at " << piece.tileX << " " << piece.tileY << ", s " << s << ", t " << t;
            }
}

// Where two pieces meet at an angle, each has a texel centre on the same
// points of the edge, painted for the same point of the box: so they show
// one colour. Along the horizon, upper and lower halves of a side need not.
TEST(SkyAtlas, PiecesHaveTheirEdgeTexelsOnTheSamePoints) {
    std::map<std::tuple<long, long, long>, std::set<int>> piecesAt;
    for (int p = 0; p < SkyAtlas::kPieceCount; ++p) {
        const SkyAtlas::Piece& piece = kAtlas.pieces()[p];
        const glm::dvec2 first = texel(piece, 0.0, 0.0), last = texel(piece, 1.0, 1.0);
        const glm::dvec2 low = glm::min(first, last), high = glm::max(first, last);
        for (double y = low.y; y <= high.y + 1e-9; y += 1.0)
            for (double x = low.x; x <= high.x + 1e-9; x += 1.0) {
                const bool onEdge = x == low.x || x + 1.0 > high.x || y == low.y || y + 1.0 > high.y;
                const glm::dvec3 point = kAtlas.pointAtTexel(x, y);
                if (onEdge && std::abs(point.y) > 1e-9) piecesAt[key(point)].insert(p);
            }
    }
    int corners = 0;
    for (const auto& [point, pieces] : piecesAt) {
        EXPECT_GE(pieces.size(), 2u) << "a texel on an edge that no other piece has at "
                                     << std::get<0>(point) / 1000.0 << " " << std::get<1>(point) / 1000.0 << " "
                                     << std::get<2>(point) / 1000.0;
        corners += pieces.size() == 3u;
    }
    EXPECT_EQ(corners, 8);
}

// Texels a radian, seen from the centre: at least 155 at the horizon, both
// ways, and 87 overhead, as many as a level's first view and the sky above
// it had from the 1024 x 1024 picture on a box standing in the level.
TEST(SkyAtlas, GivesTheHorizonAndTheZenithTheirTexels) {
    const glm::dvec3 half = ObjectModels::kSkyHalfSize;
    const SkyAtlas::Piece& top = kAtlas.pieces()[0];
    const SkyAtlas::Piece& north = kAtlas.pieces()[1];
    // Texel steps a unit of the box, on the top face and across and down
    // the north face's upper half.
    const double topSteps = glm::length(texel(top, 1.0, 0.0) - texel(top, 0.0, 0.0)) / (2.0 * half.x);
    const double across = glm::length(texel(north, 1.0, 0.0) - texel(north, 0.0, 0.0)) / (2.0 * half.x);
    const double down = glm::length(texel(north, 0.0, 1.0) - texel(north, 0.0, 0.0)) / half.y;
    // Texels a radian straight ahead at the horizon and straight up.
    EXPECT_GE(across * half.z, 155.0);
    EXPECT_GE(down * half.z, 155.0);
    EXPECT_GE(topSteps * half.y, 87.0);
}
