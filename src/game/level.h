#pragma once
#include <glm/glm.hpp>

#include "NxFoundation.h"

class Frustum;
class LevelContent;
class Light;
class Model;
class ModelImporter;
class PhysicsWorld;
class Renderer;
class Satellite;
class WindowSettings;

// One attempt at one level: window, models, physics world, content and the
// frame loop. Levels are never deleted while the game runs.
class Level {
public:
    Level(WindowSettings* settings, int levelIndex);
    ~Level();

    // Plays until the player quits (1), the ball falls out (2) or the level is won (0).
    int run();
    void update();
    void handleInput();
    void handleTrigger(const char* name);
    void computeBoundingSpheres();
    void reset();
    void deleteContent();

    void drawBufferObjects();
    void drawClientArrays();
    void releaseModelBuffers();
    void sampleFps(double step);
    void printCameraPosition();
    void printViewDirection();

    ModelImporter* levelImporter;
    ModelImporter* spareImporter;
    ModelImporter* coneEnemyImporter;
    ModelImporter* ballImporter;
    ModelImporter* gemImporter;
    ModelImporter* crateImporter;
    ModelImporter* bigCrateImporter;
    ModelImporter* doorImporter;
    ModelImporter* enemyImporter;
    ModelImporter* hudQuadImporter;
    ModelImporter* orbImporter;
    ModelImporter* maceImporter;
    ModelImporter* skyboxImporter;
    ModelImporter* platformImporter;
    Model* ball;
    Satellite* gemSatellite;
    Light* light;
    Frustum* frustum;
    LevelContent* content;
    double previousTime;
    double timeStep;
    float cameraX;
    float cameraZ;
    float cameraY;
    float pitch;
    float yaw;
    int lastMouseX;
    int lastMouseY;
    NxVec3 direction;
    Renderer* renderer;
    PhysicsWorld* physics;
    bool showFps;
    bool wireframe;
    bool bilinearFilter;
    int mipmapMode;
    bool clientArrayMode;
    bool frustumCulling;
    bool blending;
    bool cursorCaptured;
    int keyDelay[10];
    double fps;
    int levelIndex;
    double stunDuration;
    double stunTimer;
    bool stunned;
    int knockbackCount;

private:
    typedef void (Renderer::*ModelDraw)(Model*, bool, int, bool);
    typedef void (LevelContent::*ContentDraw)(Renderer*, bool, int, Frustum*, bool, bool);

    void drawPass(ModelDraw draw, ContentDraw drawContent);
    void drawSky(ModelDraw draw);
    void setDefaultOptions();
    void loadModels();
    void uploadModels();
    void buildPhysics();
    void attachSatellites();
    void runFrame(class Hud* hud, bool& running);
    void applyMovementKeys(float r);
    void handleEnemyHit(float r);
    void placeCamera(float r);
    void handleOptionKeys();
    bool optionKeyFires(int key, int entry);
};

// The level whose frame loop runs, or ran last.
extern Level* gCurrentLevel;
// Frames of the whole program run, across levels.
extern int gFrameCounter;

void printSpherePosition(Model* model);
void printCubePosition(Model* model);
