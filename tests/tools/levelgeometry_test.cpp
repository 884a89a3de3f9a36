// The levels' static geometry against the object layouts fixed in the game:
// where its gems lie, where its platforms and lift travel.
#include "levelmodels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <queue>
#include <vector>

using assetgen::FbxScene;
using assetgen::LevelModels;
using assetgen::MeshVertex;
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

// The highest face looking up, up to a ceiling, over each cell of a one-unit
// grid: where the ball rolls, or the top of what stands there.
class HeightMap {
public:
    HeightMap(const FbxScene& scene, double x0, double z0, int columns, int rows, double ceiling = INFINITY)
        : x0_(x0), z0_(z0), ceiling_(ceiling), columns_(columns), rows_(rows), height_(columns * rows, -INFINITY) {
        for (const SceneNode& node : scene.nodes()) {
            const std::vector<MeshVertex>& c = node.mesh.corners();
            for (size_t t = 0; t + 2 < c.size(); t += 3) raise(c[t].position, c[t + 1].position, c[t + 2].position);
        }
    }
    int column(double x) const { return static_cast<int>(std::floor(x - x0_)); }
    int row(double z) const { return static_cast<int>(std::floor(z - z0_)); }
    int cell(double x, double z) const { return row(z) * columns_ + column(x); }
    bool inside(int i, int j) const { return i >= 0 && j >= 0 && i < columns_ && j < rows_; }
    double at(int i, int j) const { return height_[j * columns_ + i]; }

    // Cells the ball can roll to from (x, z): steps of at most 0.6 between
    // neighbours (ramps climb less), never into a blocked cell.
    std::vector<bool> rollable(double x, double z, const std::function<bool(int, int)>& blocked) const {
        std::vector<bool> seen(height_.size(), false);
        std::queue<std::pair<int, int>> open;
        open.push({column(x), row(z)});
        seen[row(z) * columns_ + column(x)] = true;
        const int di[4] = {1, -1, 0, 0}, dj[4] = {0, 0, 1, -1};
        while (!open.empty()) {
            const auto [i, j] = open.front();
            open.pop();
            for (int k = 0; k < 4; ++k) {
                const int ni = i + di[k], nj = j + dj[k];
                if (!inside(ni, nj) || seen[nj * columns_ + ni] || blocked(ni, nj)) continue;
                if (!(std::fabs(at(ni, nj) - at(i, j)) <= 0.6)) continue;
                seen[nj * columns_ + ni] = true;
                open.push({ni, nj});
            }
        }
        return seen;
    }

private:
    void raise(const glm::dvec3& a, const glm::dvec3& b, const glm::dvec3& d) {
        if (glm::cross(b - a, d - a).y <= 1e-9) return;
        const int i0 = std::max(0, column(std::min({a.x, b.x, d.x}))), i1 = std::min(columns_ - 1, column(std::max({a.x, b.x, d.x})));
        const int j0 = std::max(0, row(std::min({a.z, b.z, d.z}))), j1 = std::min(rows_ - 1, row(std::max({a.z, b.z, d.z})));
        const double det = (b.z - d.z) * (a.x - d.x) + (d.x - b.x) * (a.z - d.z);
        for (int j = j0; j <= j1; ++j)
            for (int i = i0; i <= i1; ++i) {
                const double x = x0_ + i + 0.5, z = z0_ + j + 0.5;
                const double l1 = ((b.z - d.z) * (x - d.x) + (d.x - b.x) * (z - d.z)) / det;
                const double l2 = ((d.z - a.z) * (x - d.x) + (a.x - d.x) * (z - d.z)) / det;
                if (l1 < -1e-9 || l2 < -1e-9 || l1 + l2 > 1.0 + 1e-9) continue;
                const double y = l1 * a.y + l2 * b.y + (1.0 - l1 - l2) * d.y;
                double& h = height_[j * columns_ + i];
                if (y <= ceiling_) h = std::max(h, y);
            }
    }

    double x0_, z0_, ceiling_;
    int columns_, rows_;
    std::vector<double> height_;
};

} // namespace

// Level 0 in plan: rolling from the start, with the closed door standing in
// its opening (x -263 to -259, z 24 to 170), the vault behind it cannot be
// reached; with the door open it can.
TEST(LevelGeometry, LevelZeroVaultIsReachedOnlyThroughTheDoor) {
    const HeightMap map(levelScene(0), -500.0, -130.0, 780, 350);
    const auto door = [](int i, int j) {
        const double x = -500.0 + i + 0.5, z = -130.0 + j + 0.5;
        return x > -263.0 && x < -259.0 && z > 24.0 && z < 170.0;
    };
    const std::vector<bool> doorShut = map.rollable(0.0, 0.0, door);
    const std::vector<bool> doorOpen = map.rollable(0.0, 0.0, [](int, int) { return false; });
    for (double z = 30.0; z < 165.0; z += 10.0)
        for (double x = -255.0; x < -190.0; x += 10.0)
            EXPECT_FALSE(doorShut[map.cell(x, z)]) << "vault at " << x << " " << z << " reached past the door";
    EXPECT_TRUE(doorOpen[map.cell(-230.0, 50.0)]);
    for (const GemTrigger& gem : kGems) {
        if (gem.level == 0 && gem.y > -100.0 && std::string(gem.name) != "cube4") {
            EXPECT_TRUE(doorShut[map.cell(gem.x, gem.z)]) << gem.name;
        }
    }
}

// Level 0's lower hall, seen below the upper storey: from where the shaft
// drops the ball, every gem down there can be reached, and nowhere is there
// an edge to fall from.
TEST(LevelGeometry, LevelZeroLowerHallIsWalledIn) {
    const HeightMap map(levelScene(0), -500.0, -130.0, 780, 350, -16.0);
    const std::vector<bool> rolled = map.rollable(-222.0, 97.0, [](int, int) { return false; });
    for (int j = 0; j < 350; ++j)
        for (int i = 0; i < 780; ++i) {
            if (!rolled[j * 780 + i]) continue;
            for (const auto& [di, dj] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                ASSERT_FALSE(map.at(i + di, j + dj) < map.at(i, j) - 0.6) << "a drop beside " << i << " " << j;
        }
    for (const GemTrigger& gem : kGems) {
        if (gem.level == 0 && gem.y < -100.0) {
            EXPECT_TRUE(rolled[map.cell(gem.x, gem.z)]) << gem.name;
        }
    }
}

// Level 1 in plan: rolling from the start reaches every gem on the ground,
// in the basin and on the hill (the islands above left out of the plan);
// with the islands in it, nothing near their height is reached.
TEST(LevelGeometry, LevelOneGroundGemsAreReachedAndIslandsAreNot) {
    const HeightMap ground(levelScene(1), -270.0, -210.0, 490, 425, 50.0);
    const std::vector<bool> rolled = ground.rollable(0.0, 0.0, [](int, int) { return false; });
    for (const GemTrigger& gem : kGems) {
        if (gem.level == 1 && gem.y < 50.0) {
            EXPECT_TRUE(rolled[ground.cell(gem.x, gem.z)]) << gem.name;
        }
    }
    // The start itself lies under an island: set off from open ground.
    const HeightMap whole(levelScene(1), -270.0, -210.0, 490, 425);
    const std::vector<bool> anywhere = whole.rollable(0.0, -30.0, [](int, int) { return false; });
    for (int k = 0; k < 490 * 425; ++k) {
        if (anywhere[k]) {
            ASSERT_LT(whole.at(k % 490, k / 490), 30.0);
        }
    }
    EXPECT_TRUE(anywhere[whole.cell(-168.0, -8.0)]) << "the hill's top";
}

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
