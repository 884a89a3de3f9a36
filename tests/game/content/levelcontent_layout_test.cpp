/*
 * Checks what LevelContent builds for level 0, level 1 and an index with no level: counts, the
 * models' names and positions, and the physics actors in the scene. ContentWorld supplies the
 * content, its scene (the ball is always actor 0) and template models to compare geometry against.
 * expectActors walks the scene's actors in creation order against ActorRow rows, while expectModel
 * compares one model's name and position. Further tests cover the enemy satellite's mesh and the
 * bounding spheres.
 */
#include "game/levelcontent.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/contentworld.h"
#include "game/door.h"
#include "game/enemy.h"
#include "game/satellite.h"

namespace {

using gametest::ContentWorld;

// Trigger rows are static boxes with an enter trigger, Dynamic rows are bodies, and Kinematic rows
// are bodies that also carry the kinematic flag.
enum Kind { Trigger, Dynamic, Kinematic };

// One expected actor: its name, kind, global position and the half extents of its single box
// shape.
struct ActorRow {
    const char* name;
    Kind kind;
    float x, y, z;
    float hx, hy, hz; // box half extents
};

// A trigger box is centred half its height (4) above the position it is given.
ActorRow gemTrigger(const char* name, float x, float y, float z) {
    // Example: gemTrigger("cube0", -157, -15, -22) expects the actor at y -11 with half extents 4
    // on each axis.
    return {name, Trigger, x, y + 4.0f, z, 4, 4, 4};
}
// Enemy triggers are asked for 6 below the start point or circle centre.
ActorRow enemyTrigger(const char* name, float x, float y, float z) {
    // Example: enemy0 asked at y -152 becomes -158, so its trigger actor is expected at y -154.
    return gemTrigger(name, x, y - 6.0f, z);
}

void expectActors(NxScene& scene, const std::vector<ActorRow>& rows) {
    // The ball comes first, then the content's actors in the order they were made.
    ASSERT_EQ(rows.size() + 1, scene.getNbActors());
    EXPECT_STREQ("Kugel", scene.getActors()[0]->getName());
    for (size_t i = 0; i < rows.size(); ++i) {
        const ActorRow& row = rows[i];
        NxActor* actor = scene.getActors()[i + 1];
        SCOPED_TRACE(row.name);
        ASSERT_NE(nullptr, actor->getName());
        EXPECT_STREQ(row.name, actor->getName());
        NxVec3 p = actor->getGlobalPosition();
        EXPECT_NEAR(row.x, p.x, 1e-4);
        EXPECT_NEAR(row.y, p.y, 1e-4);
        EXPECT_NEAR(row.z, p.z, 1e-4);
        ASSERT_EQ(1u, actor->getNbShapes());
        NxShape* shape = actor->getShapes()[0];
        // isBox gives null for any other shape, so it is asserted before getDimensions is called
        // through it.
        ASSERT_NE(nullptr, shape->isBox());
        EXPECT_EQ(NxVec3(row.hx, row.hy, row.hz), shape->isBox()->getDimensions());
        EXPECT_EQ(row.kind == Trigger, shape->getFlag(NX_TRIGGER_ON_ENTER));
        EXPECT_EQ(row.kind != Trigger, actor->isDynamic());
        // The && keeps readBodyFlag from being asked of a static actor.
        EXPECT_EQ(row.kind == Kinematic, actor->isDynamic() && actor->readBodyFlag(NX_BF_KINEMATIC));
    }
}

struct ModelRow {
    const char* name;
    float x, y, z;
};

// A row with a null name expects a model without a name, as doors are built.
void expectModel(const Model& model, const ModelRow& row) {
    SCOPED_TRACE(row.name);
    if (row.name)
        EXPECT_STREQ(row.name, model.getName());
    else
        EXPECT_EQ(nullptr, model.getName());
    EXPECT_NEAR(row.x, model.getPosition().x, 1e-4);
    EXPECT_NEAR(row.y, model.getPosition().y, 1e-4);
    EXPECT_NEAR(row.z, model.getPosition().z, 1e-4);
}

TEST(LevelContentLevel0, BuildsTheLayoutWithItsActorsInOrder) {
    ContentWorld level(0);
    LevelContent& c = *level.content;
    // These counts are asserted because the tables below index the arrays by them.
    ASSERT_EQ(11, c.gemCount);
    ASSERT_EQ(2, c.crateCount);
    ASSERT_EQ(1, c.doorCount);
    ASSERT_EQ(2, c.enemyCount);
    EXPECT_EQ(2, c.stageCount);
    // Stage 0 needs 7 and stage 1 needs 3, so 10 of the 11 gems are required and the hidden cube4
    // never counts.
    EXPECT_EQ(7, c.getNeededCount());
    EXPECT_EQ(3, c.neededPerStage[1]);
    EXPECT_EQ(0, c.getCollectedCount());
    EXPECT_FALSE(c.isWon() || c.isLost() || c.isEnemyHit());

    const ModelRow gems[] = {{"cube0", -157, -10, -22}, {"cube1", -80, -10, -80},
                             {"cube2", -300, -10, -23}, {"cube3", -70, -10, 88},
                             {"cube4", 82, -7, 73},     {"cube5", -150, -151, -20},
                             {"cube6", -450, 3, -80},   {"cube7", -280, 2, -80},
                             {"cube8", -450, -18, 110}, {"cube9", 233, -151, -27},
                             {"cube10", 233, -151, 165}};
    for (int i = 0; i < 11; ++i) {
        expectModel(c.gems[i], gems[i]);
        // Only index 4, cube4, starts hidden.
        EXPECT_EQ(i != 4, c.gems[i].isVisible()) << gems[i].name;
    }
    expectModel(c.crates[0], {"crate0", -24, -6.5f, 2.3f});
    expectModel(c.crates[1], {"crate1", 64, -136, 84});
    // Both crates are drawn from their physics pose and share the vertex positions of their
    // templates, the small and the big crate.
    EXPECT_TRUE(c.crates[0].usePose && c.crates[1].usePose);
    EXPECT_EQ(level.crate.getPositions(), c.crates[0].getPositions());
    EXPECT_EQ(level.bigCrate.getPositions(), c.crates[1].getPositions());
    // The door's model has no name even though its actor is named door0.
    expectModel(c.doors[0], {nullptr, -261, 28, 97});
    EXPECT_FALSE(c.doors[0].isMoving()); // rises only once stage 0 is done
    EXPECT_FALSE(c.doors[0].isPlatform());
    EXPECT_EQ(glm::vec3(-261, 92, 97), c.doors[0].target);
    EXPECT_DOUBLE_EQ(3.0, c.doors[0].speed);
    expectModel(c.enemies[0], {"enemy0", -4, -152, -6.5f});
    expectModel(c.enemies[1], {"enemy1", -450, -14, -11});
    EXPECT_EQ(glm::vec3(-4, -152, 165), c.enemies[0].end);
    EXPECT_EQ(glm::vec3(-335, -14, -11), c.enemies[1].end);
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(c.enemies[i].isCircleMode());
        EXPECT_DOUBLE_EQ(20.0, c.enemies[i].speed);
        EXPECT_TRUE(c.enemies[i].hasSatellite());
        // Every enemy points at the one satellite held by the content.
        EXPECT_EQ(c.getEnemySatellite(), c.enemies[i].getSatellite());
    }

    // Order matters: gems, then crates, then the door, then the enemies, as the content makes
    // them.
    expectActors(*level.world.scene,
                 {gemTrigger("cube0", -157, -15, -22), gemTrigger("cube1", -80, -14, -80),
                  gemTrigger("cube2", -300, -14, -23), gemTrigger("cube3", -70, -14, 88),
                  gemTrigger("cube4", 82, -11, 73), // hidden, yet its trigger is there
                  gemTrigger("cube5", -150, -155, -20), gemTrigger("cube6", -450, -1, -80),
                  gemTrigger("cube7", -280, -2, -80), gemTrigger("cube8", -450, -22, 110),
                  gemTrigger("cube9", 233, -155, -27), gemTrigger("cube10", 233, -155, 165),
                  {"crate0", Dynamic, -24, -6.5f, 2.3f, 4, 4, 4},
                  {"crate1", Dynamic, 64, -136, 84, 18, 18, 18},
                  {"door0", Kinematic, -261, 28, 97, 2, 57, 73},
                  enemyTrigger("enemy0", -4, -152, -6.5f), enemyTrigger("enemy1", -450, -14, -11)});
    // Mass is density times volume: the small crate is the heavier per unit.
    EXPECT_NEAR(0.03 * 512, level.actor("crate0")->getMass(), 1e-3);
    // crate0 has half extents 4, so its volume is 8³ = 512 and its mass 15.36; crate1 has half
    // extents 18, so 36³ = 46656 gives 46.656.
    EXPECT_NEAR(0.001 * 36 * 36 * 36, level.actor("crate1")->getMass(), 1e-3);
    EXPECT_FLOAT_EQ(0.001f, c.crateDensity); // the last crate's
}

TEST(LevelContentLevel1, BuildsTheLayoutWithItsActorsInOrder) {
    ContentWorld level(1);
    LevelContent& c = *level.content;
    ASSERT_EQ(19, c.gemCount);
    ASSERT_EQ(0, c.crateCount);
    // With no crates the array stays null rather than empty.
    EXPECT_EQ(nullptr, c.crates);
    ASSERT_EQ(5, c.doorCount);
    ASSERT_EQ(13, c.enemyCount);
    // Stage 0 needs 13 and stage 1 needs 6, which makes 19, so every gem counts.
    EXPECT_EQ(13, c.getNeededCount());
    EXPECT_EQ(6, c.neededPerStage[1]);

    // The trigger column is the position passed to gemTrigger; the actor then sits 4 above it.
    struct Gem { const char* name; float model[3]; float trigger[3]; };
    const Gem gems[] = {
        {"cube0", {-4, 99, 22}, {-4, 95, 22}},         {"cube1", {122, 99, -136}, {122, 95, -136}},
        {"cube2", {173, 99, -142}, {173, 95, -142}},   {"cube3", {146, -2, -143}, {146, -6, -143}},
        {"cube4", {153, -1, -48}, {153, -5, -48}},     {"cube5", {153, -2, -5}, {153, -6, -5}},
        {"cube6", {107, -2, -31}, {107, -6, -31}},     {"cube7", {3, 2, -160}, {3, -2, -160}},
        {"cube8", {-25, -1, -72}, {-25, -5, -72}},     {"cube9", {32, -1, -72}, {32, -5, -72}},
        {"cube10", {-168, 26, -8}, {-168, 22, -8}},    {"cube11", {-168, 18, 35}, {-168, 14, 35}},
        {"cube12", {-168, 18, -50}, {-168, 14, -50}},  {"cube13", {111, -13, 104}, {111, -16, 104}},
        {"cube14", {36, -13, 47}, {36, -17, 47}},      {"cube15", {36, -13, 164}, {36, -17, 164}},
        {"cube16", {156, 99, 62}, {156, 95, 62}},      {"cube17", {-146, 99, -60}, {-146, 95, -60}},
        {"cube18", {-20, 99, -151}, {-20, 95, -151}}};
    std::vector<ActorRow> actors;
    // Gem rows go first into the expected list, then enemies, then platforms, matching the scene's
    // creation order.
    for (int i = 0; i < 19; ++i) {
        const Gem& g = gems[i];
        expectModel(c.gems[i], {g.name, g.model[0], g.model[1], g.model[2]});
        EXPECT_TRUE(c.gems[i].isVisible());
        actors.push_back(gemTrigger(g.name, g.trigger[0], g.trigger[1], g.trigger[2]));
    }

    // Line enemies start on their start point; circle enemies stand on their
    // circle at the start angle (+z at 0), their triggers under the centre.
    struct Foe { const char* name; float at[3]; float triggerBase[3]; bool circle; double speed; };
    // For line enemies triggerBase is the start point; for circle enemies it is the centre.
    // Example: enemy2 stands at z -33 around a centre at z -48, radius 15 on +z at angle 0; enemy8
    // stands at z 47 around z 106, radius 59 on -z.
    const Foe foes[] = {
        {"enemy0", {30, -2, -54}, {30, -2, -54}, false, 25},
        {"enemy1", {-25, -2, -92}, {-25, -2, -92}, false, 25},
        {"enemy2", {115, 1, -33}, {115, 1, -48}, true, 2},
        {"enemy3", {146, 0, -8}, {146, 0, -23}, true, 2},
        {"enemy4", {-169, 8, 55}, {-169, 8, -7}, true, 0.7},
        {"enemy5", {-169, 16, 35}, {-169, 16, -7}, true, 1},
        {"enemy6", {-169, 25, 18}, {-169, 25, -7}, true, 1.5},
        {"enemy7", {45, -12, 165}, {45, -12, 106}, true, 0.7},
        {"enemy8", {45, -12, 47}, {45, -12, 106}, true, 0.7}, // half a turn behind enemy7
        {"enemy9", {156, 99, 88}, {156, 99, 62}, true, 1.5},
        {"enemy10", {-146, 99, -34}, {-146, 99, -60}, true, 1.5},
        {"enemy11", {-20, 99, -125}, {-20, 99, -151}, true, 1.5},
        {"enemy12", {-4, 99, 54}, {-4, 99, 22}, true, 1.5}};
    for (int i = 0; i < 13; ++i) {
        const Foe& f = foes[i];
        expectModel(c.enemies[i], {f.name, f.at[0], f.at[1], f.at[2]});
        EXPECT_EQ(f.circle, c.enemies[i].isCircleMode()) << f.name;
        EXPECT_DOUBLE_EQ(f.speed, c.enemies[i].speed) << f.name;
        // Only enemy3 runs its circle reversed.
        EXPECT_EQ(i == 3, c.enemies[i].reverse) << f.name;
        EXPECT_EQ(c.getEnemySatellite(), c.enemies[i].getSatellite());
        actors.push_back(enemyTrigger(f.name, f.triggerBase[0], f.triggerBase[1], f.triggerBase[2]));
    }
    // The two line enemies swap ends: enemy0 runs from x 30 to -25 and enemy1 from -25 to 30.
    EXPECT_EQ(glm::vec3(-25, -2, -54), c.enemies[0].end);
    EXPECT_EQ(glm::vec3(30, -2, -92), c.enemies[1].end);
    // Angle π puts enemy8 on the -z side of its centre, as its start position shows.
    EXPECT_DOUBLE_EQ(3.141592653589793, c.enemies[8].angle);

    struct Lift { const char* name; float at[3]; float target[3]; };
    // door0 is the lift from y -5.5 up to 96; the other four move within the plane y 96.
    const Lift platforms[] = {{"door0", {145, -5.5f, -143}, {145, 96, -143}},
                              {"door1", {119, 96, -110}, {31, 96, -19}},
                              {"door2", {112, 96, 52}, {47, 96, 26}},
                              {"door3", {-51, 96, 3}, {-114, 96, -30}},
                              {"door4", {-114, 96, -92}, {-58, 96, -128}}};
    for (int i = 0; i < 5; ++i) {
        const Lift& p = platforms[i];
        Door& door = c.doors[i];
        glm::vec3 at(p.at[0], p.at[1], p.at[2]);
        expectModel(door, {nullptr, at.x, at.y, at.z});
        EXPECT_TRUE(door.isPlatform()) << p.name;
        EXPECT_EQ(i != 0, door.isMoving()) << p.name; // the lift waits for stage 0
        // Each platform keeps its start as otherEnd, the point it returns to.
        EXPECT_EQ(at, door.otherEnd) << p.name;
        EXPECT_EQ(glm::vec3(p.target[0], p.target[1], p.target[2]), door.target) << p.name;
        EXPECT_DOUBLE_EQ(14.0, door.speed);
        EXPECT_EQ(level.platform.getPositions(), door.getPositions());
        // Platform boxes are flat: half extents 12 × 0.5 × 12.
        actors.push_back({p.name, Kinematic, at.x, at.y, at.z, 12, 0.5f, 12});
    }
    expectActors(*level.world.scene, actors);
}

// Index 2 builds nothing, so its gem, door and enemy arrays are all empty.
TEST(LevelContentOtherIndex, HoldsNothingAndNeedsNothing) {
    ContentWorld level(2);
    LevelContent& c = *level.content;
    EXPECT_EQ(0, c.gemCount + c.crateCount + c.doorCount + c.enemyCount);
    EXPECT_EQ(0, c.getNeededCount());
    // A name that is a gem in other levels; with no gems it must change nothing.
    c.handleTrigger("cube0");
    c.update(0.1);
    EXPECT_FALSE(c.isWon());
    EXPECT_EQ(1u, level.world.scene->getNbActors()); // the ball alone
}

// The satellite takes the given mesh's positions and vertex array; its speed and radius are both
// 5.
TEST(LevelContentSatellites, EnemySatelliteTakesItsMeshAndSpeedFive) {
    ContentWorld level(0);
    Model mace;
    gametest::fillTriangles(mace, 2, 0.5f);
    // A distinct value, so the check shows the handle itself was carried over.
    mace.vertexArray = 42;
    level.content->setEnemySatelliteMesh(&mace);
    Satellite* satellite = level.content->getEnemySatellite();
    EXPECT_EQ(mace.getPositions(), satellite->getPositions());
    EXPECT_EQ(42u, satellite->vertexArray);
    EXPECT_FLOAT_EQ(5.0f, satellite->getSpeed());
    EXPECT_FLOAT_EQ(5.0f, satellite->getRadius());
}

// Checks the last gem, door and enemy of level 1, one entry of each array.
TEST(LevelContentBoundingSpheres, EveryObjectGetsItsSphereAtItsPlace) {
    ContentWorld level(1);
    LevelContent& c = *level.content;
    c.computeBoundingSpheres();
    Model* objects[] = {&c.gems[18], &c.doors[4], &c.enemies[12]};
    for (Model* object : objects) {
        EXPECT_TRUE(object->boundingSphereValid);
        // The template spans -1..1 in x and y around its own position.
        EXPECT_NEAR(object->getPosition().x, object->getBoundingCenter()[0], 1e-4);
        EXPECT_NEAR(object->getPosition().y, object->getBoundingCenter()[1], 1e-4);
        // The radius of 1 follows from the template's -1..1 extent.
        EXPECT_DOUBLE_EQ(1.0, object->getBoundingRadius());
    }
}

} // namespace
