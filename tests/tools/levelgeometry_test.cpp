// The levels' static geometry against the object layouts fixed in the game:
// where its gems lie, where its platforms and lift travel, and the sky box.
#include "levelmodels.h"
#include "objectmodels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using assetgen::FbxScene;
using assetgen::LevelModels;
using assetgen::MeshVertex;
using assetgen::ObjectModels;
using assetgen::SceneNode;

namespace {

// Heights of the faces that look up over (x, z), wherever a vertical line
// through that point crosses them.
std::vector<double> floorsAt(const FbxScene& scene, double x, double z) {
    std::vector<double> heights;
    for (const SceneNode& node : scene.nodes()) {
        const std::vector<MeshVertex>& c = node.mesh.corners();
        for (size_t t = 0; t + 2 < c.size(); t += 3) {
            const glm::dvec3 &a = c[t].position, &b = c[t + 1].position, &d = c[t + 2].position;
            if (glm::cross(b - a, d - a).y <= 1e-9) continue;
            const double det = (b.z - d.z) * (a.x - d.x) + (d.x - b.x) * (a.z - d.z);
            const double l1 = ((b.z - d.z) * (x - d.x) + (d.x - b.x) * (z - d.z)) / det;
            const double l2 = ((d.z - a.z) * (x - d.x) + (a.x - d.x) * (z - d.z)) / det;
            if (l1 < -1e-9 || l2 < -1e-9 || l1 + l2 > 1.0 + 1e-9) continue;
            heights.push_back(l1 * a.y + l2 * b.y + (1.0 - l1 - l2) * d.y);
        }
    }
    return heights;
}

// The highest floor at or below `top`, or -infinity.
double floorBelow(const FbxScene& scene, double x, double z, double top) {
    double best = -INFINITY;
    for (double y : floorsAt(scene, x, z))
        if (y <= top + 1e-6) best = std::max(best, y);
    return best;
}

struct GemTrigger {
    int level;
    const char* name;
    double x, y, z;  // the bottom face of its trigger box
};

const GemTrigger kGems[] = {
    {0, "cube0", -157, -15, -22},  {0, "cube1", -80, -14, -80},   {0, "cube2", -300, -14, -23},
    {0, "cube3", -70, -14, 88},    {0, "cube4", 82, -11, 73},     {0, "cube5", -150, -155, -20},
    {0, "cube6", -450, -1, -80},   {0, "cube7", -280, -2, -80},   {0, "cube8", -450, -22, 110},
    {0, "cube9", 233, -155, -27},  {0, "cube10", 233, -155, 165}, {1, "cube0", -4, 95, 22},
    {1, "cube1", 122, 95, -136},   {1, "cube2", 173, 95, -142},   {1, "cube3", 146, -6, -143},
    {1, "cube4", 153, -5, -48},    {1, "cube5", 153, -6, -5},     {1, "cube6", 107, -6, -31},
    {1, "cube7", 3, -2, -160},     {1, "cube8", -25, -5, -72},    {1, "cube9", 32, -5, -72},
    {1, "cube10", -168, 22, -8},   {1, "cube11", -168, 14, 35},   {1, "cube12", -168, 14, -50},
    {1, "cube13", 111, -16, 104},  {1, "cube14", 36, -17, 47},    {1, "cube15", 36, -17, 164},
    {1, "cube16", 156, 95, 62},    {1, "cube17", -146, 95, -60},  {1, "cube18", -20, 95, -151},
};

FbxScene levelScene(int level) { return level == 0 ? LevelModels::level1() : LevelModels::level2_5(); }

// A platform end: the 24 by 24 top at y 96.5 around (x, z), and where the
// platform goes from there.
struct PlatformEnd {
    const char* what;
    double x, z, towardsX, towardsZ;
};

const PlatformEnd kPlatformEnds[] = {
    {"door1 at I1", 119, -110, 31, -19},   {"door1 at I2", 31, -19, 119, -110},
    {"door2 at I3", 112, 52, 47, 26},      {"door2 at I2", 47, 26, 112, 52},
    {"door3 at I2", -51, 3, -114, -30},    {"door3 at I4", -114, -30, -51, 3},
    {"door4 at I4", -114, -92, -58, -128}, {"door4 at I5", -58, -128, -114, -92},
};

const double kIslandTop = 96.5;

bool islandAt(const FbxScene& scene, double x, double z) {
    for (double y : floorsAt(scene, x, z))
        if (std::fabs(y - kIslandTop) < 1e-6) return true;
    return false;
}

} // namespace

// The ball takes a gem when it touches the gem's trigger box, which spans
// 8 up from its bottom face: the floor under it must lie close to that face.
TEST(LevelGeometry, EveryGemHasAFloorJustBelowOrInItsTrigger) {
    const FbxScene levels[2] = {levelScene(0), levelScene(1)};
    for (const GemTrigger& gem : kGems) {
        const double floor = floorBelow(levels[gem.level], gem.x, gem.z, gem.y + 6.0);
        EXPECT_GE(floor, gem.y - 1.5) << "level " << gem.level << " " << gem.name;
    }
}

// Each end of a platform's run lies beside an island: the island's top,
// flush with the platform's, comes within a unit of the platform's edge,
// and no island reaches into the squares the platform sweeps.
TEST(LevelGeometry, IslandsMeetThePlatformEndsAndLeaveTheirWayFree) {
    const FbxScene level = levelScene(1);
    for (const PlatformEnd& end : kPlatformEnds) {
        int edgesMet = 0;
        for (int side = 0; side < 4; ++side) {
            const double dx = side == 0 ? 1 : side == 1 ? -1 : 0, dz = side == 2 ? 1 : side == 3 ? -1 : 0;
            bool met = true;
            for (double along = -9.0; along <= 9.0; along += 3.0)
                met = met && islandAt(level, end.x + dx * 13.0 + dz * along, end.z + dz * 13.0 + dx * along);
            edgesMet += met ? 1 : 0;
        }
        EXPECT_GE(edgesMet, 1) << end.what;
        for (double t = 0.0; t <= 1.0; t += 0.05)
            for (double u = -11.5; u <= 11.5; u += 2.3)
                for (double v = -11.5; v <= 11.5; v += 2.3) {
                    const double x = end.x + (end.towardsX - end.x) * t + u, z = end.z + (end.towardsZ - end.z) * t + v;
                    ASSERT_FALSE(islandAt(level, x, z)) << end.what << " sweeps an island at " << x << " " << z;
                }
    }
}

// The lift, 24 by 24 around (145, -143), rises from the ground to the
// islands' height: nothing may stand in its way, and its top at the ground
// lies flush over a shallow pit.
TEST(LevelGeometry, LiftRisesThroughAClearShaftFromAShallowPit) {
    const FbxScene level = levelScene(1);
    for (double x = 133.5; x <= 156.5; x += 2.3)
        for (double z = -154.5; z <= -131.5; z += 2.3)
            for (double y : floorsAt(level, x, z)) EXPECT_LT(y, -5.0) << x << " " << z;
    EXPECT_GT(floorBelow(level, 145.0, -143.0, -5.0), -5.5);
}

TEST(LevelGeometry, StaysInsideTheSkyBox) {
    const glm::dvec3 lo = ObjectModels::kSkyCentre - ObjectModels::kSkySize * 0.5;
    const glm::dvec3 hi = ObjectModels::kSkyCentre + ObjectModels::kSkySize * 0.5;
    for (int level = 0; level < 2; ++level) {
        const FbxScene scene = levelScene(level);
        for (const SceneNode& node : scene.nodes())
            for (const MeshVertex& v : node.mesh.corners())
                ASSERT_TRUE(glm::all(glm::greaterThan(v.position, lo)) && glm::all(glm::lessThan(v.position, hi)))
                    << node.name << " of level " << level << " at " << v.position.x << " " << v.position.y << " "
                    << v.position.z;
    }
}
