#pragma once
// A second, self-contained physics set-up for trying things out: a ground
// plane, a ball, a convex and a concave test body, one static mesh per model
// of a test level, a step pair, a force, an actor filter, a keyboard help
// text and a pose dump. The game does not call it; of all this only
// gTestGravity is built, before main.
#include "NxPhysics.h"

class Model;
class ModelImporter;

extern NxPhysicsSDK* gTestSdk;
extern NxScene* gTestScene;
extern NxActor* gTestGroundPlane;
extern NxActor* gTestBall;
extern NxConvexMeshDesc* gTestConvexDesc;   // made once by createTestConvexActor
extern NxTriangleMeshDesc* gTestMeshDesc;   // never set: each model gets its own
extern NxTriangleMeshDesc* gTestConcaveDesc;  // made once by createTestConcaveActor
extern NxReal gTestDeltaTime;               // seconds of the last step
extern NxVec3 gTestGravity;
extern bool gTestDumpPending;               // only the first pose of a run is dumped

// Loads the test level and sets up the scene with its models; always 0.
int runTestScene(ModelImporter* importer);
void loadTestLevel(ModelImporter* importer);
// SDK, scene, ground plane, ball and one mesh actor per model of the list
// (which may be empty), then the first step. Ends early, silently, without
// an SDK or a scene.
void initTestPhysics(Model* firstModel);

NxActor* createTestGroundPlane();
NxActor* createTestBall();
NxActor* createTestConvexActor();
NxActor* createTestConcaveActor();
// A static, unnamed actor from the model's mesh; a null description is
// replaced by a new one. Null without a model or a mesh.
NxActor* createTestMeshActor(NxTriangleMeshDesc* triangleMeshDesc, Model* model);

void startTestStep();
void finishTestStep();
// Finishes the running step, deletes the descriptions the globals hold and
// releases the scene and the SDK.
void releaseTestPhysics();

// Adds direction x strength x gTestDeltaTime to the actor and returns it.
NxVec3 testApplyForce(NxActor* actor, const NxVec3& direction, NxReal strength);
// False for static actors and the ground plane, and for every actor while
// the ball carries a trigger shape.
bool testIsSelectable(NxActor* actor);
// Copies the pose of every named actor's first shape into the model (the
// last one wins) and dumps the first such actor's pose once per run.
void updateTestActors(Model* model);
// Appends the pose as two lines to "test.txt" in the temporary folder.
void dumpPose(const NxMat34& pose);
void printTestControls();
