#pragma once
// The game's layer over one physics scene. Each level builds one world: the
// SDK object and a scene with the default material, the ball "Kugel" and the
// trigger report; the level adds its meshes and content with the makers,
// then starts the world, which attaches the user-data records and launches
// the first step. Per frame the level finishes the running step before its
// logic and starts the next one after it, so the scene simulates while the
// frame is drawn.
//
// Nothing a world makes is freed in the game: SDK object, scene, actors,
// records and cooked meshes stay until the process ends.
//
// A world whose init made no scene is inert: every later operation does
// nothing, the makers and lookups give null and the force is zero.
#include "NxPhysics.h"

class Model;

class PhysicsWorld {
public:
    NxActor* ball;                         // set by init; the game finds the ball by name
    NxPhysicsSDK* sdk;
    NxScene* scene;
    NxTriangleMeshDesc* triangleMeshDesc;  // never set: each level mesh gets its own
    NxConvexMeshDesc* convexMeshDesc;      // made and reused by createConvexActor
    NxReal timeStep;                       // seconds of the step last handed to the scene
    NxVec3 gravity;

    PhysicsWorld();

    // Set-up, start and the per-frame step.
    void init();
    NxActor* createBall();
    void start();
    void finishStep();
    void startStep();
    void attachUserData(NxScene* target);
    void attachShapeUserData(NxActor* actor);
    void releaseUserData(NxScene* target);
    void releaseShapeUserData(NxActor* actor);
    void release();

    // Actor makers; names are held by pointer, never copied.
    NxActor* createTriggerBox(const NxVec3& position, const NxVec3& halfExtents, const char* name);
    NxActor* createDynamicBox(NxReal halfSize, double x, double y, double z, const char* name,
                              NxReal density);
    NxActor* createKinematicBox(NxReal halfX, NxReal halfY, NxReal halfZ, double x, double y,
                                double z, const char* name);
    NxActor* createLevelActor(Model* model);
    NxActor* createTriangleMeshActor(NxTriangleMeshDesc* desc, Model* model);
    NxActor* createConvexActor();
    NxActor* createGroundPlane();

    // Lookups, forces and pose copies; only between finishStep and startStep.
    NxActor* findActor(const char* name);
    void syncPoses(Model* ballModel, Model* crates, int crateCount);
    NxVec3 applyForceToBall(const NxVec3& direction, NxReal strength, bool fixedStep);
    void resetBall();

private:
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    bool createSdk();
};
