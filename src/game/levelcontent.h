#pragma once
// Everything in a level that is not static scenery: the gems taken in
// stages, the crates, the doors and platforms, the enemies, and the stage
// counters that decide when the level is won. Both layouts are fixed here;
// each object is a copy of a template Model that the level loaded, with its
// physics actor, named "cube", "crate", "door" or "enemy" and its index.
class Door;
class Enemy;
class Frustum;
class Model;
class ModelImporter;
class NxActor;
class PhysicsWorld;
class Renderer;
class Satellite;

class LevelContent {
public:
    LevelContent(int levelIndex, Model* gemTemplate, Model* crateModel, Model* bigCrateModel,
                 Model* doorModel, Model* platformModel, Model* enemyModel, PhysicsWorld* physics);
    ~LevelContent();

    // The ball entered the trigger of that name: takes a visible gem of the
    // name or notes an enemy hit, then checks the stage.
    void handleTrigger(const char* name);
    // Finishes the stage once enough gems are taken; the end of stage 0
    // starts door 0, the end of the last stage wins the level.
    void checkStage();
    // Moves the moving doors and platforms and the active enemies, each
    // with its actor found by name.
    void update(double timeStep);
    void computeBoundingSpheres();

    // Both passes draw gems (as the gem importer's Models), crates, doors
    // and enemies with their satellites; with culling only what the frustum
    // may see.
    void drawBufferObjects(Renderer* renderer, bool bilinear, int mipmapMode, Frustum* frustum,
                           bool gray, bool culling);
    void drawClientArrays(Renderer* renderer, bool bilinear, int mipmapMode, Frustum* frustum,
                          bool gray, bool culling);

    void setGemImporter(ModelImporter* importer) { gemImporter = importer; }
    ModelImporter* getGemImporter() const { return gemImporter; }
    // Gives the enemy satellite its mesh and its angular speed of 5.
    void setEnemySatelliteMesh(Model* mesh);
    Satellite* getEnemySatellite() const { return enemySatellite; }
    int getCollectedCount() const { return collected; }
    int getNeededCount() const;
    bool isWon() const { return won; }
    bool isLost() const { return lost; }
    void setLost(bool value) { lost = value; }
    int getCrateCount() const { return crateCount; }
    bool isEnemyHit() const { return enemyHit; }
    void setEnemyHit(bool value) { enemyHit = value; }

    // Placeholders without effect; nothing calls them.
    LevelContent* getContent() { return this; }
    const LevelContent* getContent() const { return this; }
    void noop() {}
    void ignore(int) {}

    Model* gems;
    Model* crates;        // null in level 1
    Door* doors;
    Enemy* enemies;
    int gemCount;
    int crateCount;
    int collected;        // gems taken in the current stage
    int doorCount;
    int enemyCount;
    int levelIndex;
    bool enemyHit;        // cleared by the level once it has knocked the ball back
    int stage;
    int stageCount;
    int* neededPerStage;
    bool won;
    bool lost;
    ModelImporter* gemImporter; // not owned: its Models are drawn at every gem
    Satellite* enemySatellite;  // owned: one satellite drawn around every enemy
    PhysicsWorld* physics;      // not owned
    float crateDensity;         // density of the crate being made

    // Rows of the layout tables, which stand in levelcontent.cpp.
    struct GemPlacement;
    struct CratePlacement;
    struct DoorPlacement;
    struct LineEnemyPlacement;
    struct CircleEnemyPlacement;

private:
    LevelContent(const LevelContent&) = delete;
    LevelContent& operator=(const LevelContent&) = delete;

    // One draw pass: the Renderer draw it uses with its settings, and the
    // frustum test it applies.
    struct DrawPass;

    void buildLevel0(Model* gemTemplate, Model* crateModel, Model* bigCrateModel,
                     Model* doorModel, Model* enemyModel);
    void buildLevel1(Model* gemTemplate, Model* platformModel, Model* enemyModel);
    void setStages(int first, int second);
    void allocateObjects(int gemTotal, int crateTotal, int doorTotal, int enemyTotal);

    void makeGem(int index, const GemPlacement& placement, Model* gemTemplate);
    void makeCrate(int index, const CratePlacement& placement, Model* crateTemplate);
    void makeDoor(int index, const DoorPlacement& placement, Model* doorTemplate, bool platform);
    void makeLineEnemy(int index, const LineEnemyPlacement& placement, Model* enemyModel);
    void makeCircleEnemy(int index, const CircleEnemyPlacement& placement, Model* enemyModel);
    void finishEnemy(int index, const char* name, const double triggerBase[3]);

    // The actor named `word` followed by `index` in decimal, or null.
    NxActor* findNumberedActor(const char* word, int index);
    void moveDoors(double timeStep);
    void moveEnemies(double timeStep);

    void drawAll(const DrawPass& pass);
    void drawGems(const DrawPass& pass);
    void drawEnemies(const DrawPass& pass);
};
