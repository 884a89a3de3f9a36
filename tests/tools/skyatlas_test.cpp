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

const SkyAtlas kAtlas(ObjectModels::kSkySize);

// A point of the box to a thousandth, as a key.
std::tuple<long, long, long> key(const glm::dvec3& p) {
    return {std::lround(p.x * 1000.0), std::lround(p.y * 1000.0), std::lround(p.z * 1000.0)};
}

} // namespace

TEST(SkyAtlas, TilesCoverThePictureOnceOnTheMipmapGrid) {
    for (const SkyAtlas::Face& face : kAtlas.faces())
        for (int value : {face.tileX, face.tileY, face.tileWidth, face.tileHeight})
            EXPECT_EQ(value % 256, 0) << "a mipmap texel would straddle two tiles";
    for (int y = 0; y < SkyAtlas::kHeight; ++y)
        for (int x = 0; x < SkyAtlas::kWidth; ++x) {
            int holders = 0;
            for (const SkyAtlas::Face& face : kAtlas.faces())
                holders += face.holdsPixel(x, y);
            ASSERT_EQ(holders, 1) << "pixel " << x << " " << y;
        }
}

TEST(SkyAtlas, FacesAreTheBoxSidesSeenFromInside) {
    const glm::dvec3 half = ObjectModels::kSkySize * 0.5;
    for (const SkyAtlas::Face& face : kAtlas.faces()) {
        for (double s : {0.0, 1.0})
            for (double t : {0.0, 1.0})
                EXPECT_TRUE(glm::all(glm::lessThan(glm::abs(glm::abs(face.point(s, t)) - half), glm::dvec3(1e-9))));
        // Right across and down the face, its front looks at the centre.
        const glm::dvec3 front = glm::cross(face.across, -face.down);
        EXPECT_LT(glm::dot(front, face.point(0.5, 0.5)), 0.0);
    }
}

// Where two faces meet, each has a texel centre on the same points of the
// edge, painted for the same point of the box: so they show one colour.
TEST(SkyAtlas, FacesHaveTheirEdgeTexelsOnTheSamePoints) {
    std::map<std::tuple<long, long, long>, std::set<int>> facesAt;
    for (int f = 0; f < 6; ++f) {
        const SkyAtlas::Face& face = kAtlas.faces()[f];
        const glm::dvec2 first = face.uv(0.0, 0.0) * glm::dvec2(SkyAtlas::kWidth, SkyAtlas::kHeight);
        const glm::dvec2 last = face.uv(1.0, 1.0) * glm::dvec2(SkyAtlas::kWidth, SkyAtlas::kHeight);
        for (double y = first.y; y <= last.y + 1e-9; y += 1.0)
            for (double x = first.x; x <= last.x + 1e-9; x += 1.0) {
                const bool onEdge = x == first.x || x + 1.0 > last.x || y == first.y || y + 1.0 > last.y;
                if (onEdge) facesAt[key(kAtlas.pointAtTexel(x, y))].insert(f);
            }
    }
    int corners = 0;
    for (const auto& [point, faces] : facesAt) {
        EXPECT_GE(faces.size(), 2u) << "a texel on an edge that no other face has at "
                                    << std::get<0>(point) / 1000.0 << " " << std::get<1>(point) / 1000.0 << " "
                                    << std::get<2>(point) / 1000.0;
        corners += faces.size() == 3u;
    }
    EXPECT_EQ(corners, 8);
}
