/*
 * Builds one level's objects from constant placement tables, tracks the gem-collection stages, and
 * each frame moves doors and enemies and draws everything. The constructor picks a table set by
 * level index. Each maker copies a template Model into a slot of an owned array and creates a
 * physics actor under the table's name. That name is the only link between object and actor:
 * moveDoors and moveEnemies rebuild "door" or "enemy" plus the array index to find it, so names
 * must follow slot indices. handleTrigger counts gems and advances stages, and all drawing goes
 * through one DrawPass.
 */
#include "game/levelcontent.h"

#include <cstring>

#include "assets/model.h"
#include "assets/modelimporter.h"
#include "game/door.h"
#include "game/enemy.h"
#include "game/satellite.h"
#include "physics/myphysx.h"
#include "render/frustum.h"
#include "render/renderer.h"
#include "windows.h"

// One collectable gem: where its Model sits, where its trigger actor is made, and whether it
// starts hidden.
struct LevelContent::GemPlacement {
    const char* name;
    double model[3];
    double trigger[3]; // bottom face of the trigger box
    // handleTrigger counts only visible gems, so a gem that stays hidden is never counted. In
    // level 0 cube4 is hidden, which leaves ten countable gems, matching the stage needs 7 + 3.
    bool hidden;
};

// big selects the big-crate template; halfSize and density go to the crate's dynamic physics box.
struct LevelContent::CratePlacement {
    const char* name;
    bool big;
    double position[3];
    float halfSize;
    float density;
};

struct LevelContent::DoorPlacement {
    const char* name; // of the actor; the Model stays unnamed
    double position[3];
    // The end the door moves toward. For a platform, position is also stored as its other end.
    double target[3];
    double speed;
    float halfExtents[3];
    bool startsMoving; // otherwise door 0, started when stage 0 ends
};

struct LevelContent::LineEnemyPlacement {
    const char* name;
    double start[3];
    double end[3];
    double speed;
};

// The trigger for a circle enemy is made under the centre, not on the circle.
struct LevelContent::CircleEnemyPlacement {
    const char* name;
    double centre[3];
    double radius;
    double speed; // radians per second
    bool reverse;
    double startAngle;
};

// Bundles one Renderer draw call with its arguments, so buffer-object and client-array drawing
// share the same culling and drawing loops.
struct LevelContent::DrawPass {
    typedef void (Renderer::*DrawCall)(Model* model, bool bilinear, int mipmapMode, bool gray);

    DrawCall call;
    Renderer* renderer;
    bool bilinear;
    int mipmapMode;
    bool gray;
    Frustum* frustum;
    bool culling;

    // With culling off every model passes and frustum is never read, so frustum may then be null.
    bool passes(Model* model) const { return !culling || frustum->containsModel(model); }
    void draw(Model* model) const { (renderer->*call)(model, bilinear, mipmapMode, gray); }
};

namespace {

// Array length taken from the type at compile time, so counts always follow the tables.
template <class T, int N> int countOf(const T (&)[N]) { return N; }

const double kPi = 3.141592653589793;
const float kTriggerHalfExtent = 4.0f;
// Enemy triggers start this far below the enemy; the first update centres them on it.
const double kEnemyTriggerDrop = 6.0;
const float kEnemySatelliteSpeed = 5.0f;

const LevelContent::GemPlacement kLevel0Gems[] = {
    {"cube0", {-157, -10, -22}, {-157, -15, -22}, false},
    {"cube1", {-80, -10, -80}, {-80, -14, -80}, false},
    {"cube2", {-300, -10, -23}, {-300, -14, -23}, false},
    {"cube3", {-70, -10, 88}, {-70, -14, 88}, false},
    {"cube4", {82, -7, 73}, {82, -11, 73}, true},
    {"cube5", {-150, -151, -20}, {-150, -155, -20}, false},
    {"cube6", {-450, 3, -80}, {-450, -1, -80}, false},
    {"cube7", {-280, 2, -80}, {-280, -2, -80}, false},
    {"cube8", {-450, -18, 110}, {-450, -22, 110}, false},
    {"cube9", {233, -151, -27}, {233, -155, -27}, false},
    {"cube10", {233, -151, 165}, {233, -155, 165}, false},
};

// crate0 uses the small template and crate1 the big one, each with its own density.
const LevelContent::CratePlacement kLevel0Crates[] = {
    {"crate0", false, {-24, -6.5, 2.3}, 4.0f, 0.03f},
    {"crate1", true, {64, -136, 84}, 18.0f, 0.001f},
};

// door0 rises 64 units, from y 28 to y 92, at speed 3 once stage 0 ends.
const LevelContent::DoorPlacement kLevel0Doors[] = {
    {"door0", {-261, 28, 97}, {-261, 92, 97}, 3.0, {2.0f, 57.0f, 73.0f}, false},
};

// enemy0 runs along z from -6.5 to 165, and enemy1 runs along x from -450 to -335.
const LevelContent::LineEnemyPlacement kLevel0Enemies[] = {
    {"enemy0", {-4, -152, -6.5}, {-4, -152, 165}, 20.0},
    {"enemy1", {-450, -14, -11}, {-335, -14, -11}, 20.0},
};

// Nineteen gems, all visible, matching the stage needs 13 + 6 in buildLevel1.
const LevelContent::GemPlacement kLevel1Gems[] = {
    {"cube0", {-4, 99, 22}, {-4, 95, 22}, false},
    {"cube1", {122, 99, -136}, {122, 95, -136}, false},
    {"cube2", {173, 99, -142}, {173, 95, -142}, false},
    {"cube3", {146, -2, -143}, {146, -6, -143}, false},
    {"cube4", {153, -1, -48}, {153, -5, -48}, false},
    {"cube5", {153, -2, -5}, {153, -6, -5}, false},
    {"cube6", {107, -2, -31}, {107, -6, -31}, false},
    {"cube7", {3, 2, -160}, {3, -2, -160}, false},
    {"cube8", {-25, -1, -72}, {-25, -5, -72}, false},
    {"cube9", {32, -1, -72}, {32, -5, -72}, false},
    {"cube10", {-168, 26, -8}, {-168, 22, -8}, false},
    {"cube11", {-168, 18, 35}, {-168, 14, 35}, false},
    {"cube12", {-168, 18, -50}, {-168, 14, -50}, false},
    {"cube13", {111, -13, 104}, {111, -16, 104}, false},
    {"cube14", {36, -13, 47}, {36, -17, 47}, false},
    {"cube15", {36, -13, 164}, {36, -17, 164}, false},
    {"cube16", {156, 99, 62}, {156, 95, 62}, false},
    {"cube17", {-146, 99, -60}, {-146, 95, -60}, false},
    {"cube18", {-20, 99, -151}, {-20, 95, -151}, false},
};

// The two line enemies cover the same x span in opposite directions, on z -54 and z -92.
const LevelContent::LineEnemyPlacement kLevel1LineEnemies[] = {
    {"enemy0", {30, -2, -54}, {-25, -2, -54}, 25.0},
    {"enemy1", {-25, -2, -92}, {30, -2, -92}, 25.0},
};

// Indices continue after the line enemies.
const LevelContent::CircleEnemyPlacement kLevel1CircleEnemies[] = {
    {"enemy2", {115, 1, -48}, 15, 2.0, false, 0.0},
    {"enemy3", {146, 0, -23}, 15, 2.0, true, 0.0},
    {"enemy4", {-169, 8, -7}, 62, 0.7, false, 0.0},
    {"enemy5", {-169, 16, -7}, 42, 1.0, false, 0.0},
    {"enemy6", {-169, 25, -7}, 25, 1.5, false, 0.0},
    {"enemy7", {45, -12, 106}, 59, 0.7, false, 0.0},
    {"enemy8", {45, -12, 106}, 59, 0.7, false, kPi},
    {"enemy9", {156, 99, 62}, 26, 1.5, false, 0.0},
    {"enemy10", {-146, 99, -60}, 26, 1.5, false, 0.0},
    {"enemy11", {-20, 99, -151}, 26, 1.5, false, 0.0},
    {"enemy12", {-4, 99, 22}, 32, 1.5, false, 0.0},
};

// Platforms: position and other end are one point; the lift "door0" waits
// for the end of stage 0.
const LevelContent::DoorPlacement kLevel1Platforms[] = {
    {"door0", {145, -5.5, -143}, {145, 96, -143}, 14.0, {12.0f, 0.5f, 12.0f}, false},
    {"door1", {119, 96, -110}, {31, 96, -19}, 14.0, {12.0f, 0.5f, 12.0f}, true},
    {"door2", {112, 96, 52}, {47, 96, 26}, 14.0, {12.0f, 0.5f, 12.0f}, true},
    {"door3", {-51, 96, 3}, {-114, 96, -30}, 14.0, {12.0f, 0.5f, 12.0f}, true},
    {"door4", {-114, 96, -92}, {-58, 96, -128}, 14.0, {12.0f, 0.5f, 12.0f}, true},
};

// Narrows a table's doubles to the float vector that the physics calls take.
NxVec3 nxVec3(const double v[3]) {
    return NxVec3(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]));
}

} // namespace

LevelContent::LevelContent(int index, Model* gemTemplate, Model* crateModel,
                           Model* bigCrateModel, Model* doorModel, Model* platformModel,
                           Model* enemyModel, PhysicsWorld* world)
    : gems(nullptr), crates(nullptr), doors(nullptr), enemies(nullptr), gemCount(0),
      crateCount(0), collected(0), doorCount(0), enemyCount(0), levelIndex(index),
      enemyHit(false), stage(0), stageCount(0), neededPerStage(nullptr), won(false),
      lost(false), gemImporter(nullptr), enemySatellite(nullptr), physics(world),
      crateDensity(0.0f) {
    // Created before the build step because finishEnemy gives this one satellite to every enemy.
    // It has no mesh until setEnemySatelliteMesh is called.
    enemySatellite = new Satellite();
    // Any other index makes a content without objects or stages.
    if (levelIndex == 0)
        buildLevel0(gemTemplate, crateModel, bigCrateModel, doorModel, enemyModel);
    else if (levelIndex == 1)
        buildLevel1(gemTemplate, platformModel, enemyModel);
}

// delete[] on nullptr does nothing, so crates left null by a crate-free level need no special
// case.
LevelContent::~LevelContent() {
    delete[] gems;
    delete[] crates;
    delete[] doors;
    delete[] enemies;
    delete[] neededPerStage;
    delete enemySatellite;
}

// Gems, crates, door, enemies: the order in which the actors are made.
void LevelContent::buildLevel0(Model* gemTemplate, Model* crateModel, Model* bigCrateModel,
                               Model* doorModel, Model* enemyModel) {
    // Seven gems end stage 0 and start door 0; three more win the level.
    setStages(7, 3);
    allocateObjects(countOf(kLevel0Gems), countOf(kLevel0Crates), countOf(kLevel0Doors),
                    countOf(kLevel0Enemies));
    // Actors are created in this order: gems, crates, door, enemies.
    for (int i = 0; i < gemCount; ++i) makeGem(i, kLevel0Gems[i], gemTemplate);
    for (int i = 0; i < crateCount; ++i)
        makeCrate(i, kLevel0Crates[i], kLevel0Crates[i].big ? bigCrateModel : crateModel);
    for (int i = 0; i < doorCount; ++i) makeDoor(i, kLevel0Doors[i], doorModel, false);
    for (int i = 0; i < enemyCount; ++i) makeLineEnemy(i, kLevel0Enemies[i], enemyModel);
}

// Gems, enemies, platforms.
void LevelContent::buildLevel1(Model* gemTemplate, Model* platformModel, Model* enemyModel) {
    int lineEnemies = countOf(kLevel1LineEnemies);
    setStages(13, 6);
    // Level 1 has no crates, so crates stays null and the crate loops do not run.
    allocateObjects(countOf(kLevel1Gems), 0, countOf(kLevel1Platforms),
                    lineEnemies + countOf(kLevel1CircleEnemies));
    for (int i = 0; i < gemCount; ++i) makeGem(i, kLevel1Gems[i], gemTemplate);
    for (int i = 0; i < lineEnemies; ++i) makeLineEnemy(i, kLevel1LineEnemies[i], enemyModel);
    // The index continues after the line enemies, so circle enemies fill slots 2 to 12. This
    // matches their names enemy2 to enemy12, which moveEnemies rebuilds from the slot.
    for (int i = lineEnemies; i < enemyCount; ++i)
        makeCircleEnemy(i, kLevel1CircleEnemies[i - lineEnemies], enemyModel);
    for (int i = 0; i < doorCount; ++i) makeDoor(i, kLevel1Platforms[i], platformModel, true);
}

// Every built level gets exactly two stages. collected is not reset here; it starts at 0 from the
// constructor.
void LevelContent::setStages(int first, int second) {
    stage = 0;
    stageCount = 2;
    neededPerStage = new int[stageCount];
    neededPerStage[0] = first;
    neededPerStage[1] = second;
}

void LevelContent::allocateObjects(int gemTotal, int crateTotal, int doorTotal, int enemyTotal) {
    gemCount = gemTotal;
    crateCount = crateTotal;
    doorCount = doorTotal;
    enemyCount = enemyTotal;
    gems = new Model[gemCount];
    // doors and enemies are allocated even with a count of zero, and new of a zero-length array is
    // valid.
    if (crateCount > 0) crates = new Model[crateCount];
    doors = new Door[doorCount];
    enemies = new Enemy[enemyCount];
}

void LevelContent::makeGem(int index, const GemPlacement& placement, Model* gemTemplate) {
    Model& gem = gems[index];
    gem.copyFrom(*gemTemplate);
    gem.setPosition(placement.model[0], placement.model[1], placement.model[2]);
    gem.setName(placement.name);
    if (placement.hidden) gem.hide();
    // A cube 8 units wide, centred at the table's trigger point rather than at the gem Model.
    NxVec3 halfExtents(kTriggerHalfExtent);
    physics->createTriggerBox(nxVec3(placement.trigger), halfExtents, placement.name);
}

void LevelContent::makeCrate(int index, const CratePlacement& placement, Model* crateTemplate) {
    Model& crate = crates[index];
    const double* p = placement.position;
    crate.copyFrom(*crateTemplate);
    crate.setName(placement.name);
    crate.setPosition(p[0], p[1], p[2]);
    crate.usePose = true; // drawn from the pose copied from its actor
    // The member keeps only the density of the last crate made.
    crateDensity = placement.density;
    physics->createDynamicBox(placement.halfSize, p[0], p[1], p[2], placement.name, crateDensity);
}

void LevelContent::makeDoor(int index, const DoorPlacement& placement, Model* doorTemplate,
                            bool platform) {
    Door& door = doors[index];
    const double* p = placement.position;
    const double* t = placement.target;
    if (platform) door.setPlatformMode(true);
    door.copyFrom(*doorTemplate);
    door.setPosition(p[0], p[1], p[2]);
    if (platform) door.setOtherEnd(p[0], p[1], p[2]);
    door.setTarget(t[0], t[1], t[2]);
    door.setSpeed(placement.speed);
    // Doors that do not start here wait until checkStage starts door 0 at the end of stage 0.
    if (placement.startsMoving) door.start();
    const float* h = placement.halfExtents;
    // The actor is named from the table, so its name must be "door" plus this slot index for
    // moveDoors to find it.
    physics->createKinematicBox(h[0], h[1], h[2], p[0], p[1], p[2], placement.name);
}

void LevelContent::makeLineEnemy(int index, const LineEnemyPlacement& placement,
                                 Model* enemyModel) {
    Enemy& enemy = enemies[index];
    const double* s = placement.start;
    const double* e = placement.end;
    enemy.copyFrom(*enemyModel);
    enemy.setPosition(s[0], s[1], s[2]);
    enemy.setStart(s[0], s[1], s[2]);
    enemy.setEnd(e[0], e[1], e[2]);
    enemy.setSpeed(placement.speed);
    finishEnemy(index, placement.name, s);
}

void LevelContent::makeCircleEnemy(int index, const CircleEnemyPlacement& placement,
                                   Model* enemyModel) {
    Enemy& enemy = enemies[index];
    const double* c = placement.centre;
    enemy.copyFrom(*enemyModel);
    enemy.setCircleMode(true);
    enemy.setPosition(c[0], c[1], c[2]);
    enemy.setRadius(placement.radius);
    enemy.setSpeed(placement.speed);
    if (placement.reverse) enemy.setReverse(true);
    // A zero start angle leaves the angle the copied Enemy has. enemy8 starts at kPi, half a turn
    // from enemy7, which shares its centre, radius and speed.
    if (placement.startAngle != 0.0) enemy.setAngle(placement.startAngle);
    enemy.placeOnCircle();
    finishEnemy(index, placement.name, c);
}

// Shared by both enemy kinds: names the enemy, attaches the shared satellite, and makes its
// trigger below triggerBase, which is the start for line enemies and the centre for circle ones.
void LevelContent::finishEnemy(int index, const char* name, const double triggerBase[3]) {
    Enemy& enemy = enemies[index];
    enemy.setName(name);
    enemy.setHasSatellite(true);
    enemy.setSatellite(enemySatellite);
    // For example, enemy0 of level 0 starts at y -152, so its trigger is made with y -158.
    NxVec3 position = nxVec3(triggerBase) - NxVec3(0.0f, kEnemyTriggerDrop, 0.0f);
    NxVec3 halfExtents(kTriggerHalfExtent);
    physics->createTriggerBox(position, halfExtents, name);
}

void LevelContent::setEnemySatelliteMesh(Model* mesh) {
    enemySatellite->copyFrom(*mesh);
    enemySatellite->setSpeed(kEnemySatelliteSpeed);
}

// Returns zero once the stages are done or when there are none.
int LevelContent::getNeededCount() const {
    return stage < stageCount ? neededPerStage[stage] : 0;
}

void LevelContent::handleTrigger(const char* name) {
    for (int i = 0; i < gemCount; ++i) {
        // Once the first report hides a gem, the visibility test makes repeated trigger reports
        // for it count only once.
        if (std::strcmp(name, gems[i].getName()) == 0 && gems[i].isVisible()) {
            gems[i].hide();
            ++collected;
        }
    }
    // enemyHit is only ever set to true in this file; nothing here clears it.
    for (int i = 0; i < enemyCount; ++i)
        if (std::strcmp(name, enemies[i].getName()) == 0) enemyHit = true;
    // Runs on every trigger, including enemy hits, so a stage ends on whichever report brings
    // collected to the need.
    checkStage();
}

void LevelContent::checkStage() {
    if (stage >= stageCount) return; // a content without stages
    // This tests exact equality. collected rises by one per gem and resets at each stage change,
    // so it reaches the need before it could pass it.
    if (collected != neededPerStage[stage]) return;
    // Both built levels have a door at slot 0, started here as stage 0 ends.
    if (stage == 0) doors[0].start();
    // Level 0 example: at seven gems, stage becomes 1 and collected 0; three more reach
    // neededPerStage[1] and set won. stage then stays at 1, so later gems only push collected past
    // 3 and end nothing.
    if (stage < stageCount - 1) {
        ++stage;
        collected = 0;
    } else {
        won = true;
    }
}

// Door moves come before enemy moves, and both take this frame's step.
void LevelContent::update(double timeStep) {
    moveDoors(timeStep);
    moveEnemies(timeStep);
}

// Names are rebuilt every frame as the makers gave them; an index has at
// most two digits.
NxActor* LevelContent::findNumberedActor(const char* word, int index) {
    // For example, "enemy" and 12 give "enemy12", eight bytes with the terminator. The digits come
    // from _itoa in base 10.
    char i_as_char[3];
    char actorName[10];
    _itoa(index, i_as_char, 10);
    std::strcpy(actorName, word);
    std::strcat(actorName, i_as_char);
    return physics->findActor(actorName);
}

// An object whose actor cannot be found stands still for the frame.
void LevelContent::moveDoors(double timeStep) {
    for (int i = 0; i < doorCount; ++i) {
        Door& door = doors[i];
        // Idle doors skip the actor lookup altogether.
        if (!door.isMoving()) continue;
        NxActor* actor = findNumberedActor("door", i);
        if (!actor) continue;
        if (door.isPlatform())
            door.movePlatform(timeStep, actor);
        else
            door.moveDoor(timeStep, actor);
    }
}

void LevelContent::moveEnemies(double timeStep) {
    for (int i = 0; i < enemyCount; ++i) {
        Enemy& enemy = enemies[i];
        if (!enemy.isActive()) continue;
        // Under this name the file creates only the enemy's trigger box, so patrolling moves that
        // trigger with the enemy.
        NxActor* actor = findNumberedActor("enemy", i);
        if (!actor) continue;
        if (enemy.isCircleMode())
            enemy.patrolCircle(timeStep, actor);
        else
            enemy.patrolLine(timeStep, actor);
    }
}

// Covers only the content's own Models. It skips the gem importer's meshes, which drawGems
// actually draws, and skips the satellites.
void LevelContent::computeBoundingSpheres() {
    for (int i = 0; i < gemCount; ++i) gems[i].computeBoundingSphere();
    for (int i = 0; i < crateCount; ++i) crates[i].computeBoundingSphere();
    for (int i = 0; i < doorCount; ++i) doors[i].computeBoundingSphere();
    for (int i = 0; i < enemyCount; ++i) enemies[i].computeBoundingSphere();
}

void LevelContent::drawBufferObjects(Renderer* renderer, bool bilinear, int mipmapMode,
                                     Frustum* frustum, bool gray, bool culling) {
    drawAll(DrawPass{&Renderer::drawBufferObjects, renderer, bilinear, mipmapMode, gray, frustum,
                     culling});
}

void LevelContent::drawClientArrays(Renderer* renderer, bool bilinear, int mipmapMode,
                                    Frustum* frustum, bool gray, bool culling) {
    drawAll(DrawPass{&Renderer::drawClientArrays, renderer, bilinear, mipmapMode, gray, frustum,
                     culling});
}

// Crates are drawn only when visible, while doors are tested only against the frustum.
void LevelContent::drawAll(const DrawPass& pass) {
    drawGems(pass);
    for (int i = 0; i < crateCount; ++i)
        if (crates[i].isVisible() && pass.passes(&crates[i])) pass.draw(&crates[i]);
    for (int i = 0; i < doorCount; ++i)
        if (pass.passes(&doors[i])) pass.draw(&doors[i]);
    drawEnemies(pass);
}

// The gem instances are never drawn: the gem importer's Models are moved to
// each visible gem and drawn there, and so is the gem satellite, unless
// culling left all of the gem's Models out.
void LevelContent::drawGems(const DrawPass& pass) {
    // Until gemImporter is set, no gem is drawn at all.
    if (!gemImporter) return;
    Model* first = gemImporter->firstModel;
    for (int i = 0; i < gemCount; ++i) {
        if (!gems[i].isVisible()) continue;
        glm::vec3 at = gems[i].getPosition();
        bool drawnHere = false;
        for (Model* mesh = first; mesh; mesh = mesh->getNext()) {
            // The shared meshes are moved for each gem, so after the loop they rest at the last
            // visible gem.
            mesh->setPosition(at.x, at.y, at.z);
            if (pass.passes(mesh)) {
                pass.draw(mesh);
                drawnHere = true;
            }
        }
        // Only the first mesh's satellite is used, placed around each gem in turn.
        if (first && first->hasSatellite()) {
            Satellite* satellite = first->getSatellite();
            satellite->placeAround(at);
            // With culling on, the satellite is drawn only if at least one of this gem's meshes
            // passed the frustum.
            if (!pass.culling || drawnHere) pass.draw(satellite);
        }
    }
}

// An enemy's satellite goes with it: drawn whenever the enemy is, without a
// test of its own.
void LevelContent::drawEnemies(const DrawPass& pass) {
    for (int i = 0; i < enemyCount; ++i) {
        Enemy& enemy = enemies[i];
        if (!enemy.isVisible() || !pass.passes(&enemy)) continue;
        pass.draw(&enemy);
        if (enemy.hasSatellite()) {
            // One satellite object serves every enemy, so it is moved to each enemy right before
            // that draw.
            enemySatellite->placeAround(enemy.getPosition());
            pass.draw(enemySatellite);
        }
    }
}
