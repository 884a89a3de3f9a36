/*
 * Level builds and runs one playable level. The constructor loads every FBX file into its own
 * importer, uploads the models, makes physics actors for the level geometry and hands the first
 * model of each object importer to a LevelContent. run repeats runFrame until the player quits or
 * the content is won or lost. Each frame draws, swaps buffers, finishes the physics step, handles
 * input and camera, copies the physics poses into the models, updates the content and starts the
 * next step. As a result, the simulation step started in one frame is collected after the next
 * frame's drawing.
 */
#include "game/level.h"

#include <GL/glew.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include <glm/gtc/matrix_transform.hpp>

#include "assets/model.h"
#include "assets/modelimporter.h"
#include "game/levelcontent.h"
#include "game/satellite.h"
#include "glfw.h"
#include "physics/myphysx.h"
#include "render/frustum.h"
#include "render/hud.h"
#include "render/light.h"
#include "render/renderer.h"
#include "render/skybackdrop.h"
#include "windows.h"

// runGame points this at the level it is about to run.
Level* gCurrentLevel = nullptr;
// Counts frames across all levels and is never reset here. sampleFps reads it every 10th frame and
// printTriple every 50th.
int gFrameCounter = 0;

namespace {

const double kPi = 3.1415927410125732;
// A ball whose y reaches this height or lower loses the level in update.
const float kFallOutHeight = -180.0f;

// Each option key's entry in keyDelay; entry i belongs to F(i+1).
enum KeyDelayEntry { kF1 = 0, kF2 = 1, kF3 = 2, kF4 = 3, kF5 = 4, kF6 = 5, kF8 = 7, kF9 = 8 };

// Loads an object file the level cannot do without; a file that yields no
// model ends the program in order rather than failing on a null model later.
void requireModel(ModelImporter* importer, const char* path, Renderer* renderer) {
    // loadFile adds no Model when it fails, so an empty list here means the file gave nothing.
    if (importer->firstModel) return;
    std::cout << "Required model file " << path << " yielded no model; the game cannot start this level."
              << std::endl;
    // The renderer is shut down before exit, because exit does not run the Level's destructor.
    renderer->shutdown();
    std::exit(1);
}

// Calls f on every model of an importer's list.
template <typename F>
void forEachModel(ModelImporter* importer, F f) {
    for (Model* m = importer->firstModel; m; m = m->getNext()) f(m);
}

} // namespace

// The order of steps matters. The renderer comes first because uploads need its context. Content
// needs the physics world and the loaded models. attachSatellites needs both content and
// gemSatellite. Physics starts only after all actors exist.
Level::Level(WindowSettings* settings, int index)
    : ball(nullptr),
      gemSatellite(nullptr),
      light(nullptr),
      frustum(nullptr),
      content(nullptr),
      previousTime(0),
      timeStep(0),
      renderer(nullptr),
      physics(nullptr),
      fps(0),
      levelIndex(index),
      stunDuration(6.0),
      stunTimer(0),
      stunned(false),
      knockbackCount(0) {
    setDefaultOptions();
    cursorCaptured = true;  // the window captures the cursor when it opens
    renderer = new Renderer(settings, levelIndex);
    renderer->init();
    renderer->printContextInfo();
    // Takes the mouse's current place as the baseline, so the first handleInput turns the view
    // only by later movement.
    glfwGetMousePos(&lastMouseX, &lastMouseY);
    checkDebugHeap();
    loadModels();
    light = new Light(glm::vec3(0, 20, 20), glm::vec3(0), glm::vec3(0), glm::vec4(0, 0, 1, 0), 3, 0, 0);
    uploadModels();
    buildPhysics();
    // Safe to use without a check, because requireModel has already ended the program if the gem
    // file gave no model.
    gemImporter->firstModel->setName("MasterCube");
    computeBoundingSpheres();
    content = new LevelContent(levelIndex, gemImporter->firstModel, crateImporter->firstModel,
                               bigCrateImporter->firstModel, doorImporter->firstModel,
                               platformImporter->firstModel, enemyImporter->firstModel, physics);
    content->computeBoundingSpheres();
    gemSatellite = new Satellite();  // angle 0, radius 5, speed 2
    attachSatellites();
    physics->start();
    // Set last, so the first timeStep does not include the time spent loading.
    previousTime = glfwGetTime();
}

// The option values in force when a level starts.
void Level::setDefaultOptions() {
    // 20 is above the threshold of 10, so every option key fires on its first press.
    for (int& delay : keyDelay) delay = 20;
    showFps = false;
    wireframe = false;
    bilinearFilter = true;
    // Mode 2 is the "Linear" entry of the F5 messages.
    mipmapMode = 2;
    clientArrayMode = false;
    frustumCulling = true;
    blending = true;
    cameraX = cameraZ = cameraY = 0;
    pitch = yaw = 0;
}

void Level::loadModels() {
    // Pointers to the members, so a single loop creates all fourteen importers. spareImporter is
    // created here but no file is loaded into it.
    ModelImporter** importers[] = {&levelImporter,  &spareImporter,    &coneEnemyImporter,
                                   &ballImporter,   &gemImporter,      &crateImporter,
                                   &bigCrateImporter, &doorImporter,   &enemyImporter,
                                   &hudQuadImporter, &orbImporter,     &maceImporter,
                                   &skyboxImporter, &platformImporter};
    for (ModelImporter** importer : importers) *importer = new ModelImporter();
    checkDebugHeap();
    // Level index 1 loads level2_5; every other index loads level1.
    levelImporter->loadFile(levelIndex == 1 ? "../models/level2_5.FBX" : "../models/level1.FBX", false);
    checkDebugHeap();

    struct ObjectFile {
        ModelImporter* importer;
        const char* path;
        bool required;
    };
    const ObjectFile files[] = {
        {ballImporter, "../models/sphere.FBX", true},   {coneEnemyImporter, "../models/coneEnemy.FBX", false},
        {gemImporter, "../models/gem2.FBX", true},      {crateImporter, "../models/crate.FBX", true},
        {bigCrateImporter, "../models/bigCrate.FBX", true}, {doorImporter, "../models/door3.FBX", true},
        {enemyImporter, "../models/cylenemy.FBX", true}, {hudQuadImporter, "../models/nullquad.FBX", true},
        {orbImporter, "../models/orb.FBX", true},       {maceImporter, "../models/mace.FBX", true},
        {skyboxImporter, "../models/skybox.FBX", true}, {platformImporter, "../models/door.FBX", true},
    };
    // Every file is loaded before any is checked, so a missing required file stops the game only
    // after all loads have printed their own errors. The cone enemy is the only file that may be
    // missing.
    for (const ObjectFile& file : files) file.importer->loadFile(file.path, false);
    for (const ObjectFile& file : files)
        if (file.required) requireModel(file.importer, file.path, renderer);
}

// Every model the draw passes use goes to the GPU once; copies share it.
void Level::uploadModels() {
    // Every model of the level and of the gem file is uploaded, but only the first model of each
    // other file.
    forEachModel(levelImporter, [this](Model* m) { renderer->uploadModel(m); });
    renderer->uploadModel(ballImporter->firstModel);
    forEachModel(gemImporter, [this](Model* m) { renderer->uploadModel(m); });
    for (ModelImporter* importer : {crateImporter, bigCrateImporter, doorImporter, enemyImporter,
                                    orbImporter, maceImporter, skyboxImporter, platformImporter})
        renderer->uploadModel(importer->firstModel);
}

void Level::buildPhysics() {
    physics = new PhysicsWorld();
    physics->init();
    // One physics actor is created per model of the level file; the object files get their actors
    // through LevelContent.
    forEachModel(levelImporter, [this](Model* m) { physics->createLevelActor(m); });
}

void Level::attachSatellites() {
    // The satellite takes the orb's geometry, and the first gem then carries it.
    gemSatellite->copyFrom(*orbImporter->firstModel);
    gemImporter->firstModel->setSatellite(gemSatellite);
    gemImporter->firstModel->setHasSatellite(true);
    content->setGemImporter(gemImporter);
    content->setEnemySatelliteMesh(maceImporter->firstModel);
}

void Level::computeBoundingSpheres() {
    forEachModel(gemImporter, [](Model* m) { m->computeBoundingSphere(); });
    // Only the first model of these files gets a sphere, matching what uploadModels sends.
    for (ModelImporter* importer : {crateImporter, bigCrateImporter, doorImporter, platformImporter,
                                    enemyImporter, maceImporter, orbImporter, ballImporter, skyboxImporter})
        importer->firstModel->computeBoundingSphere();
    forEachModel(levelImporter, [](Model* m) { m->computeBoundingSphere(); });
}

Level::~Level() {
    // The renderer is deleted first, then the importers with their models. The content goes last,
    // through deleteContent, so the pointer is nulled.
    delete renderer;
    ModelImporter* importers[] = {levelImporter, spareImporter,  coneEnemyImporter, ballImporter,
                                  gemImporter,   crateImporter,  bigCrateImporter,  doorImporter,
                                  enemyImporter, hudQuadImporter, orbImporter,      maceImporter,
                                  skyboxImporter, platformImporter};
    for (ModelImporter* importer : importers) delete importer;
    delete gemSatellite;
    deleteContent();
}

// Nulls the pointer too, so that a second call, the destructor and the
// trigger hand-off find no content rather than a freed one.
void Level::deleteContent() {
    delete content;
    content = nullptr;
}

// reset restores the starting options but shortens the stun from the constructor's 6.0 to 5.0. It
// then builds a fresh LevelContent and re-syncs the ball and crates with the physics world.
void Level::reset() {
    setDefaultOptions();
    stunned = false;
    stunDuration = 5.0;
    previousTime = 0;
    fps = 0;
    glfwGetMousePos(&lastMouseX, &lastMouseY);
    computeBoundingSpheres();
    content = new LevelContent(levelIndex, gemImporter->firstModel, crateImporter->firstModel,
                               bigCrateImporter->firstModel, doorImporter->firstModel,
                               platformImporter->firstModel, enemyImporter->firstModel, physics);
    content->computeBoundingSpheres();
    attachSatellites();
    physics->resetBall();
    physics->syncPoses(ball, content->crates, content->getCrateCount());
    previousTime = glfwGetTime();
}

int Level::run() {
    // ball is set here and not in the constructor; update and drawPass dereference it, so runFrame
    // may only run after this line.
    ball = ballImporter->firstModel;
    ball->usePose = true;
    ball->setName("Kugel");
    Hud* hud = new Hud();
    hud->loadDigitTextures(hudQuadImporter->firstModel);
    hud->buildFont();
    checkDebugHeap();
    frustum = new Frustum();

    bool running = true;
    while (running && !content->isWon() && !content->isLost()) runFrame(hud, running);

    // Buffers are released while the renderer's context still exists, before shutdown.
    releaseModelBuffers();
    delete hud;  // before the context goes, so its GL objects go with it
    renderer->shutdown();
    // Quitting returns 1, a loss 2 and a win 0. runGame moves on after a 0 and builds the same
    // level again after a 2.
    if (!running) return 1;
    return content->isLost() ? 2 : 0;
}

void Level::runFrame(Hud* hud, bool& running) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    frustum->update(renderer);
    if (clientArrayMode)
        drawClientArrays();
    else
        drawBufferObjects();
    hud->drawCounter(content->getCollectedCount(), content->getNeededCount());
    if (showFps) hud->drawFps(fps);
    glfwSwapBuffers();
    renderer->checkGlError();
    // Collects the step that the previous frame started, after this frame has been drawn.
    physics->finishStep();
    update();
    // Copies the actors' poses into the ball and crates for the next frame's draw.
    physics->syncPoses(ball, content->crates, content->getCrateCount());
    content->update(timeStep);
    // Set to false when Escape is pressed or the window has been closed; run's loop then ends.
    running = glfwGetKey(GLFW_KEY_ESC) != GLFW_PRESS && glfwGetWindowParam(GLFW_OPENED) != 0;
    physics->startStep();
    gFrameCounter += 1;
    // Uses this frame's timeStep. For example, 0.02 seconds between frames shows 50 fps, refreshed
    // every 10th frame.
    sampleFps(timeStep);
}

void Level::drawBufferObjects() { drawPass(&Renderer::drawBufferObjects, &LevelContent::drawBufferObjects); }

void Level::drawClientArrays() { drawPass(&Renderer::drawClientArrays, &LevelContent::drawClientArrays); }

// Both passes draw the same models the same way, each through its own path.
void Level::drawPass(ModelDraw draw, ContentDraw drawContent) {
    forEachModel(levelImporter, [this, draw](Model* m) {
        // With culling off, every model is drawn.
        if (!frustumCulling || frustum->containsBoundingSphere(m))
            (renderer->*draw)(m, bilinearFilter, mipmapMode, stunned);
    });
    if (!frustumCulling || frustum->containsModel(ball)) (renderer->*draw)(ball, bilinearFilter, mipmapMode, stunned);
    drawSky(draw);
    (content->*drawContent)(renderer, bilinearFilter, mipmapMode, frustum, stunned, frustumCulling);
}

// The box, modelled around its origin, stands on the eye: its bounding
// sphere is the one around its position, and always in sight.
void Level::drawSky(ModelDraw draw) {
    Model* sky = skyboxImporter->firstModel;
    // The sky is moved onto the eye before the culling test, so the test sees it where it will be
    // drawn.
    SkyBackdrop::centreOnEye(sky, renderer->getView());
    if (frustumCulling && !frustum->containsModel(sky)) return;
    // The backdrop object lives until the function returns, so it spans the sky's draw call.
    SkyBackdrop backdrop(renderer);
    (renderer->*draw)(sky, bilinearFilter, mipmapMode, stunned);
}

void Level::releaseModelBuffers() {
    // Frees the same set that uploadModels sent: all level and gem models, and the first model of
    // each other file.
    forEachModel(levelImporter, [this](Model* m) { renderer->deleteModelBuffers(m); });
    renderer->deleteModelBuffers(ballImporter->firstModel);
    forEachModel(gemImporter, [this](Model* m) { renderer->deleteModelBuffers(m); });
    for (ModelImporter* importer : {crateImporter, bigCrateImporter, doorImporter, enemyImporter,
                                    orbImporter, maceImporter, skyboxImporter, platformImporter})
        renderer->deleteModelBuffers(importer->firstModel);
}

void Level::sampleFps(double step) {
    // Only every 10th frame sets fps, so the number on screen stays readable rather than changing
    // each frame.
    if (gFrameCounter % 10 == 0) fps = 1.0 / step;
}

void Level::update() {
    double now = glfwGetTime();
    // The time since the previous update. The first frame measures from the end of the constructor
    // or reset, so run's HUD loading counts towards it.
    timeStep = now - previousTime;
    previousTime = now;
    handleInput();
    // The gem's satellite and the enemies' satellite both turn by the frame's real time.
    gemImporter->firstModel->getSatellite()->advance(timeStep);
    content->getEnemySatellite()->advance(timeStep);
    if (stunned) {
        stunTimer += timeStep;
        // Strictly greater: with stunDuration 6.0, the stun lasts until the timer passes 6.0.
        if (stunTimer > stunDuration) {
            stunned = false;
            // Clearing the count lets the next hit knock the ball back again.
            knockbackCount = 0;
        }
    }
    if (ball->getPosition().y <= kFallOutHeight) content->setLost(true);
}

void Level::handleInput() {
    int x = 0, y = 0;
    glfwGetMousePos(&x, &y);
    // Mouse movement in pixels is divided by 3 to give degrees: 30 pixels down adds 10 degrees of
    // pitch. The view restarts from pitch alone each frame; placeCamera then adds yaw and
    // translation on top.
    pitch += static_cast<float>(y - lastMouseY) / 3.0f;
    yaw += static_cast<float>(x - lastMouseX) / 3.0f;
    renderer->setView(glm::rotate(glm::mat4(1.0f), glm::radians(pitch), glm::vec3(1, 0, 0)));
    lastMouseX = x;
    lastMouseY = y;

    // Yaw in degrees, converted to radians for the movement, knockback and camera directions.
    float r = static_cast<float>(yaw / 180.0 * kPi);
    // While stunned, movement keys are ignored, but hits, camera and option keys still work.
    if (!stunned) applyMovementKeys(r);
    handleEnemyHit(r);
    placeCamera(r);
    handleOptionKeys();
    // Each entry counts up to 11 and stops there, so a held option key fires at most once every 11
    // frames.
    for (int& delay : keyDelay)
        if (delay <= 10) delay += 1;
}

void Level::applyMovementKeys(float r) {
    struct Push {
        int key;
        float x, z;
        float strength;
    };
    const float c = std::cos(r), s = std::sin(r);
    // At yaw 0 (c = 1, s = 0), D pushes towards +x, A towards −x, W towards −z and S towards +z. W
    // pushes harder than the others.
    const Push pushes[] = {{'D', c, s, 10000.0f},
                           {'A', -c, -s, 10000.0f},
                           {'W', s, -c, 12000.0f},
                           {'S', -s, c, 10000.0f}};
    for (const Push& push : pushes) {
        if (glfwGetKey(push.key) != GLFW_PRESS) continue;
        // Each held key applies its own force, so D and W together push twice in one frame.
        direction = NxVec3(push.x, 0, push.z);
        direction.normalize();
        physics->applyForceToBall(direction, push.strength, false);
    }
    // U pushes upward in every frame it is held, not once per press.
    if (glfwGetKey('U') == GLFW_PRESS) {
        NxVec3 up(0, 1, 0);
        physics->applyForceToBall(up, 25000.0f, false);
    }
}

// The first hit of a stun knocks the ball back; every hit restarts the stun.
void Level::handleEnemyHit(float r) {
    if (!content->isEnemyHit()) return;
    // The knockback points opposite W's push: at yaw 0 it is (0, 0, 1).
    direction = NxVec3(-std::sin(r), 0, std::cos(r));
    direction.normalize();
    if (knockbackCount < 1) {
        // Mostly upward: the horizontal parts are only a fifth of the unit direction, against 1
        // upward.
        NxVec3 knock(0.2f * direction.x, 1, 0.2f * direction.z);
        physics->applyForceToBall(knock, 1500000.0f, true);
    }
    content->setEnemyHit(false);
    stunTimer = 0;
    stunned = true;
    knockbackCount += 1;
}

// The camera follows the ball where the step just fetched left it, the pose
// the next frame draws it at: the Model's copy is a step older, and at a few
// frames a second a falling ball ran out of the bottom of the picture.
void Level::placeCamera(float r) {
    // (cos r, 0.4, sin r) has length about 1.077, so after normalizing its horizontal part is
    // about 0.928. The camera therefore sits roughly 26 units from the ball horizontally.
    direction = NxVec3(std::cos(r), 0.4f, std::sin(r));
    direction.normalize();
    const NxVec3 b = physics->ball->getGlobalPosition();
    cameraX = -b.x + 28 * direction.z;
    // The view is translated by the negated position, so −b.y − 14 puts the eye 14 units above the
    // ball.
    cameraY = -b.y - 14;
    cameraZ = -b.z - 28 * direction.x;
    // Yaw is rotated onto the pitch-only view that handleInput set, and the translation comes
    // after it, so the offset is applied in the turned frame.
    renderer->setView(glm::rotate(renderer->getView(), glm::radians(yaw), glm::vec3(0, 1, 0)));
    renderer->setView(glm::translate(renderer->getView(), glm::vec3(cameraX, cameraY, cameraZ)));
}

bool Level::optionKeyFires(int key, int entry) {
    // Fires only when the key is held and more than 10 frames have passed since its last firing;
    // firing restarts the count at 0.
    if (glfwGetKey(key) != GLFW_PRESS || keyDelay[entry] <= 10) return false;
    keyDelay[entry] = 0;
    return true;
}

void Level::handleOptionKeys() {
    if (optionKeyFires(GLFW_KEY_F1, kF1)) {
        cursorCaptured = !cursorCaptured;
        if (cursorCaptured)
            glfwDisable(GLFW_MOUSE_CURSOR);
        else
            glfwEnable(GLFW_MOUSE_CURSOR);
    }
    if (optionKeyFires(GLFW_KEY_F2, kF2)) showFps = !showFps;
    if (optionKeyFires(GLFW_KEY_F3, kF3)) {
        // The new mode is chosen from the old flag before the flag flips.
        glPolygonMode(GL_FRONT_AND_BACK, wireframe ? GL_FILL : GL_LINE);
        wireframe = !wireframe;
    }
    if (optionKeyFires(GLFW_KEY_F4, kF4)) {
        bilinearFilter = !bilinearFilter;
        std::cout << (bilinearFilter ? "Textur-Sampling-Quality: Bilinear"
                                     : "Textur-Sampling-Quality: Nearest Neighbor")
                  << std::endl;
    }
    if (optionKeyFires(GLFW_KEY_F5, kF5)) {
        // Cycles 2, 0, 1, 2, …; the value indexes the message list directly.
        mipmapMode = (mipmapMode + 1) % 3;
        const char* messages[] = {"Mip Mapping-Quality: Off", "Mip Mapping-Quality: Nearest Neighbor",
                                  "Mip Mapping-Quality: Linear"};
        std::cout << messages[mipmapMode] << std::endl;
    }
    if (optionKeyFires(GLFW_KEY_F6, kF6)) {
        clientArrayMode = !clientArrayMode;
        std::cout << (clientArrayMode ? "Vertex-Array Mode" : "Vertex Array Object | VBO Mode") << std::endl;
    }
    if (optionKeyFires(GLFW_KEY_F8, kF8)) {
        frustumCulling = !frustumCulling;
        std::cout << (frustumCulling ? "Frustum Culling active" : "Frustum Culling deactivated") << std::endl;
    }
    if (optionKeyFires(GLFW_KEY_F9, kF9)) {
        // The GL state is changed from the old flag, then the flag follows.
        if (blending)
            glDisable(GL_BLEND);
        else
            glEnable(GL_BLEND);
        blending = !blending;
    }
}

void Level::handleTrigger(const char* name) {
    if (content) content->handleTrigger(name);  // null only while the level is being built
}

namespace {

void printTriple(const char* label, double x, double y, double z) {
    // Prints only on every 50th frame, so a call made every frame gives an occasional line rather
    // than a flood.
    if (gFrameCounter % 50 != 0) return;
    std::cout << label << x << " " << y << " " << z << std::endl;
}

} // namespace

// Prints the model's position under the sphere label, on the same 50-frame rhythm.
void printSpherePosition(Model* model) {
    printTriple("Current Sphere Position: ", model->getPosition().x, model->getPosition().y,
                model->getPosition().z);
}

// Same as printSpherePosition except for the label.
void printCubePosition(Model* model) {
    printTriple("Current Cube Position: ", model->getPosition().x, model->getPosition().y,
                model->getPosition().z);
}

void Level::printCameraPosition() { printTriple("Camera position: ", cameraX, cameraY, cameraZ); }

// Prints whichever direction was computed last: movement, knockback or camera.
void Level::printViewDirection() {
    printTriple("Current View Direction: ", direction.x, direction.y, direction.z);
}
