#include "levelmodels.h"

#include "levelkit.h"

namespace assetgen {

namespace {

// Pictures: floors, walls and ramps each look their own. Each node is
// named after its picture.
const Surface kStoneFloor{"Stone", "stone.png", 16.0};
const Surface kBrickWall{"Brick", "brick.png", 8.0};
const Surface kPlankRamp{"Planks", "planks.png", 8.0};
const Surface kRock{"Rock", "rock.png", 24.0};
const Surface kGrass{"Grass", "grass.png", 16.0};
const Surface kSand{"Sand", "sand.png", 16.0};
const Surface kTiles{"Tiles", "tiles.png", 16.0};

// ---------------------------------------------------------------- level 0
// An upper storey at y -15 (main hall around the start, the west wing with
// its terrace and sunken bay, the vault behind the rising door) over a
// lower hall at y -155, reached only by the shaft in the vault's floor.

const double kUpperY = -15.0;
const double kUpperSlabBottom = -17.0;
const double kLowerY = -155.0;
const double kWallTop = -5.0;        // 10 high: the ball cannot climb it, the camera sees over it
const double kTallWallTop = 9.0;     // beside the terrace, whose top is at -1
const double kTerraceY = -1.0;
const double kBayY = -22.0;
const double kGatePillarTop = 90.0;

const Rect kUpperStorey{-480.0, 260.0, -110.0, 200.0};
const Rect kBay{-480.0, -415.0, 80.0, 145.0};
const Rect kShaft{-245.0, -200.0, 65.0, 130.0};
const Rect kTerrace{-480.0, -266.0, -110.0, -62.0};
const Rect kLowerHall{-258.0, 255.0, -110.0, 200.0};

// The door "door0" closes x -263..-259, z 24..170 from y -29 up; the vault
// lies east of it (x -259..-187, z 24..170), walled off from everything else.
void upperWalls(LevelKit& kit) {
    // Outer walls; the west wing's are taller where the terrace stands.
    kit.wall(kBrickWall, {-484.0, -222.0, -114.0, -110.0}, kUpperY, kTallWallTop);
    kit.wall(kBrickWall, {-222.0, 264.0, -114.0, -110.0}, kUpperY, kWallTop);
    kit.wall(kBrickWall, {-484.0, -480.0, -110.0, 204.0}, kUpperY, kTallWallTop);
    kit.wall(kBrickWall, {-480.0, -263.0, 200.0, 204.0}, kUpperY, kWallTop);
    kit.wall(kBrickWall, {-187.0, 264.0, 200.0, 204.0}, kUpperY, kWallTop);
    // The main hall's east side is open between z -40 and 160: a drop into the void.
    kit.wall(kBrickWall, {260.0, 264.0, -110.0, -40.0}, kUpperY, kWallTop);
    kit.wall(kBrickWall, {260.0, 264.0, 160.0, 200.0}, kUpperY, kWallTop);
    // The gate: pillars against both ends of the door, and the vault's walls.
    kit.wall(kBrickWall, {-267.0, -255.0, 14.0, 24.0}, kUpperY, kGatePillarTop);
    kit.wall(kBrickWall, {-267.0, -255.0, 170.0, 180.0}, kUpperY, kGatePillarTop);
    kit.wall(kBrickWall, {-267.0, -263.0, 180.0, 200.0}, kUpperY, kWallTop);
    kit.wall(kBrickWall, {-255.0, -183.0, 20.0, 24.0}, kUpperY, kWallTop);
    kit.wall(kBrickWall, {-255.0, -183.0, 170.0, 174.0}, kUpperY, kWallTop);
    kit.wall(kBrickWall, {-187.0, -183.0, 24.0, 200.0}, kUpperY, kWallTop);
}

void upperStorey(LevelKit& kit) {
    kit.slab(kStoneFloor, kBrickWall, kRock, kUpperStorey, kUpperY, kUpperSlabBottom, {kBay, kShaft});
    upperWalls(kit);
    // West wing: a terrace along the south wall ("cube6", "cube7") with a
    // ramp up from the east and one down to the north at its west end.
    kit.platform(kStoneFloor, kBrickWall, kTerrace, kTerraceY, kUpperY);
    kit.ramp(kPlankRamp, {-266.0, -226.0, -110.0, -62.0}, Rise::TowardsMinusX, kUpperY, kTerraceY, kUpperY);
    kit.ramp(kPlankRamp, {-480.0, -450.0, -62.0, -22.0}, Rise::TowardsMinusZ, kUpperY, kTerraceY, kUpperY);
    // The sunken bay ("cube8"), with a ramp down from its south edge.
    kit.floor(kStoneFloor, kBay, kBayY);
    kit.pitSides(kBrickWall, kBay, kBayY, kUpperY);
    kit.ramp(kPlankRamp, {-440.0, -420.0, 80.0, 105.0}, Rise::TowardsMinusZ, kBayY, kUpperY, kBayY);
    // A dais for the hidden gem "cube4", with a ramp on its west side.
    kit.platform(kStoneFloor, kBrickWall, {66.0, 98.0, 57.0, 89.0}, -11.0, kUpperY);
    kit.ramp(kPlankRamp, {50.0, 66.0, 65.0, 81.0}, Rise::TowardsPlusX, kUpperY, -11.0, kUpperY);
}

// The lower hall under the main hall: rock floor, brick walls up to the
// upper storey's underside. Its west wall is thick enough to hide the lower
// end of the closed door.
void lowerHall(LevelKit& kit) {
    kit.floor(kRock, kLowerHall, kLowerY);
    kit.wall(kBrickWall, {-264.0, 259.0, -114.0, -110.0}, kLowerY, kUpperSlabBottom);
    kit.wall(kBrickWall, {-264.0, 259.0, 200.0, 204.0}, kLowerY, kUpperSlabBottom);
    kit.wall(kBrickWall, {-264.0, -258.0, -110.0, 200.0}, kLowerY, kUpperSlabBottom);
    kit.wall(kBrickWall, {255.0, 259.0, -110.0, 200.0}, kLowerY, kUpperSlabBottom);
}

// ---------------------------------------------------------------- level 1
// Grass ground at y -5 with a sunken basin, a tiered hill and a raised spot;
// five floating islands at y 96.5, flush with the platforms' tops, reached
// from the ground only by the lift.

const double kGroundY = -5.0;
const double kGroundWallTop = 3.0;
const double kBasinY = -17.0;
const double kIslandY = 96.5;
const double kIslandBottom = 90.5;
const double kLiftPitY = -5.3;  // just under the lift's top, so it shows when the lift is away

const Rect kGround{-250.0, 200.0, -190.0, 195.0};
const Rect kBasin{-35.0, 125.0, 30.0, 185.0};
const Rect kLiftPit{132.5, 157.5, -155.5, -130.5};  // the lift is 24 by 24 around (145, -143)

void groundAndBasin(LevelKit& kit) {
    kit.floor(kGrass, kGround, kGroundY, {kBasin, kLiftPit});
    kit.wall(kBrickWall, {-254.0, 204.0, -194.0, -190.0}, kGroundY, kGroundWallTop);
    kit.wall(kBrickWall, {-254.0, 204.0, 195.0, 199.0}, kGroundY, kGroundWallTop);
    kit.wall(kBrickWall, {-254.0, -250.0, -190.0, 195.0}, kGroundY, kGroundWallTop);
    kit.wall(kBrickWall, {200.0, 204.0, -190.0, 195.0}, kGroundY, kGroundWallTop);
    kit.floor(kRock, kLiftPit, kLiftPitY);
    kit.pitSides(kRock, kLiftPit, kLiftPitY, kGroundY);
    // The basin ("cube13" to "cube15"), entered by a ramp along its south wall.
    kit.floor(kSand, kBasin, kBasinY);
    kit.pitSides(kRock, kBasin, kBasinY, kGroundY);
    kit.ramp(kPlankRamp, {89.0, 125.0, 30.0, 44.0}, Rise::TowardsPlusX, kBasinY, kGroundY, kBasinY);
    // The raised spot of "cube7", with a ramp from the north.
    kit.platform(kGrass, kRock, {-9.0, 15.0, -172.0, -148.0}, -2.0, kGroundY);
    kit.ramp(kPlankRamp, {-9.0, 15.0, -148.0, -133.0}, Rise::TowardsMinusZ, kGroundY, -2.0, kGroundY);
}

// The hill: three round tiers around (-169, -7), crossed from south to north
// by a straight road of ramps along x = -168 (the three gems lie on it).
// Between the enemies' circles (radius 62, 42 and 25) the road runs flat on
// the middle tier and on the top, where the ball can wait its moment.
const glm::dvec3 kHillCentre(-169.0, kGroundY, -7.0);
const double kTierY[3] = {4.0, 13.0, 21.0};
const double kTierRadius[3] = {72.0, 53.0, 30.0};
const int kHillSegments = 48;
const double kRoadX0 = -176.0, kRoadX1 = -160.0;

// One ramp of the road on each side of the hill, climbing towards the
// middle from z = farZ to z = nearZ (distances from the hill's centre line).
void roadRamp(LevelKit& kit, double farZ, double nearZ, double lowY, double highY) {
    const double cz = kHillCentre.z;
    kit.ramp(kPlankRamp, {kRoadX0, kRoadX1, cz - farZ, cz - nearZ}, Rise::TowardsPlusZ, lowY, highY, lowY);
    kit.ramp(kPlankRamp, {kRoadX0, kRoadX1, cz + nearZ, cz + farZ}, Rise::TowardsMinusZ, lowY, highY, lowY);
}

// Where a ramp's straight top edge meets a tier's round rim a thin sliver of
// the tier is missing; a strip of the tier's surface closes it.
void roadJoint(LevelKit& kit, const Surface& surface, double nearZ, double y) {
    const double cz = kHillCentre.z, width = 1.5;
    kit.floor(surface, {kRoadX0, kRoadX1, cz - nearZ, cz - nearZ + width}, y);
    kit.floor(surface, {kRoadX0, kRoadX1, cz + nearZ - width, cz + nearZ}, y);
}

void hill(LevelKit& kit) {
    glm::dvec3 base = kHillCentre;
    for (int tier = 0; tier < 3; ++tier) {
        const bool top = tier == 2;
        kit.terrace(top ? kTiles : kGrass, kRock, base, kTierRadius[tier], top ? 0.0 : kTierRadius[tier + 1],
                    kTierY[tier], kHillSegments);
        base.y = kTierY[tier];
    }
    roadRamp(kit, 102.0, 72.0, kGroundY, kTierY[0]);
    roadRamp(kit, 71.0, 53.0, kTierY[0], kTierY[1]);
    roadRamp(kit, 48.0, 30.0, kTierY[1], kTierY[2]);
    roadJoint(kit, kGrass, 72.0, kTierY[0]);
    roadJoint(kit, kGrass, 53.0, kTierY[1]);
    roadJoint(kit, kTiles, 30.0, kTierY[2]);
}

// A floating island: tiled plates at y 96.5 over rock, and a rock cone
// under its middle. Each island keeps half a unit from the platforms'
// ends, so that a platform that overshoots its end by a step stays clear.
void island(LevelKit& kit, const std::vector<Rect>& pieces, const std::vector<Rect>& holes) {
    for (const Rect& piece : pieces)
        kit.slab(kTiles, kRock, kRock, piece, kIslandY, kIslandBottom, holes);
}

void islands(LevelKit& kit) {
    // I1 around the lift's top, with "cube1" and "cube2"; "door1" leaves
    // from its north edge.
    island(kit, {{98.0, 195.0, -178.0, -122.5}}, {kLiftPit});
    // I2 around "cube0": the platforms "door1" and "door2" end at its east
    // side, "door3" starts at its west side.
    island(kit,
           {{-38.5, 34.5, -6.5, 57.0}, {-38.5, 18.5, -12.0, -6.5}, {34.5, 58.0, -6.5, 13.5},
            {-62.0, -38.5, 15.5, 40.0}},
           {});
    kit.hangingCone(kRock, glm::dvec3(-4.0, 55.0, 22.0), 30.0, kIslandBottom, 24);
    // I3 around "cube16", where "door2" starts.
    island(kit, {{124.5, 192.0, 28.0, 96.0}, {100.0, 124.5, 64.5, 96.0}}, {});
    kit.hangingCone(kRock, glm::dvec3(158.0, 60.0, 62.0), 28.0, kIslandBottom, 24);
    // I4 around "cube17", between the ends of "door3" and "door4".
    island(kit, {{-185.0, -126.5, -110.0, -12.0}, {-126.5, -100.0, -79.5, -42.5}}, {});
    kit.hangingCone(kRock, glm::dvec3(-155.0, 60.0, -61.0), 28.0, kIslandBottom, 24);
    // I5 around "cube18", where "door4" ends.
    island(kit, {{-45.5, 12.0, -183.0, -112.0}, {-70.0, -45.5, -183.0, -140.5}}, {});
    kit.hangingCone(kRock, glm::dvec3(-17.0, 60.0, -148.0), 26.0, kIslandBottom, 24);
}

} // namespace

std::vector<ModelFile> LevelModels::files() {
    return {{"level1.FBX", &LevelModels::level1}, {"level2_5.FBX", &LevelModels::level2_5}};
}

FbxScene LevelModels::level1() {
    FbxScene scene;
    LevelKit kit(scene);
    upperStorey(kit);
    lowerHall(kit);
    return scene;
}

FbxScene LevelModels::level2_5() {
    FbxScene scene;
    LevelKit kit(scene);
    groundAndBasin(kit);
    hill(kit);
    islands(kit);
    return scene;
}

} // namespace assetgen
