/*
 * Implements the test scene declared in physxus.h, on the same set-up helpers as the physics
 * world. initTestPhysics creates the allocator, the SDK and the scene in that order and fills the
 * globals. Each maker then adds one actor to gTestScene. startTestStep and finishTestStep bracket
 * each frame's simulation, and releaseTestPhysics finishes the running step before it frees the
 * descriptions, the scene and the SDK.
 */
#include "physics/physxus.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include "assets/model.h"
#include "assets/modelimporter.h"
#include "physics/actormakers.h"
#include "physics/actorwalk.h"
#include "physics/physicsassert.h"
#include "physics/scenesetup.h"
#include "physics/steptimer.h"
#include "physics/userallocator.h"

// gTestGravity is defined with the layer's other static objects, in the
// order they must be built (physicsglobals.cpp).
NxPhysicsSDK* gTestSdk = 0;
NxScene* gTestScene = 0;
NxActor* gTestGroundPlane = 0;
NxActor* gTestBall = 0;
NxConvexMeshDesc* gTestConvexDesc = 0;
NxTriangleMeshDesc* gTestMeshDesc = 0;
NxTriangleMeshDesc* gTestConcaveDesc = 0;
// Holds 1/60 s until the first startTestStep measures a real step; testApplyForce scales its force
// by this value.
NxReal gTestDeltaTime = 1.0f / 60.0f;
bool gTestDumpPending = true;

namespace {

// The concave body: two unit cubes' worth of room with an overhang, from
// half sizes (1, 1, 1); every 3 is three half sizes.
const NxVec3 kConcavePoints[16] = {
    NxVec3(-1, -1, -1), NxVec3(1, -1, -1), NxVec3(-1, 3, -1), NxVec3(1, 1, -1),
    NxVec3(-1, -1, 1),  NxVec3(1, -1, 1),  NxVec3(-1, 3, 1),  NxVec3(1, 1, 1),
    NxVec3(-1, -1, 3),  NxVec3(1, -1, 3),  NxVec3(-1, 3, 3),  NxVec3(1, 1, 3),
    NxVec3(3, -1, 3),   NxVec3(3, -1, 1),  NxVec3(3, 1, 3),   NxVec3(3, 1, 1),
};
// Each triple lists three indices into kConcavePoints, so the table holds 84 indices.
const NxU32 kConcaveTriangleCount = 28;
const NxU32 kConcaveTriangles[kConcaveTriangleCount * 3] = {
    1, 2, 3,   0, 2, 1,   5, 4, 1,   1, 4, 0,   1, 3, 5,    3, 7, 5,    3, 2, 7,
    2, 6, 7,   2, 0, 6,   4, 6, 0,   8, 9, 10,  11, 10, 9,  7, 6, 11,   6, 10, 11,
    5, 8, 4,   5, 9, 8,   10, 6, 4,  4, 8, 10,  5, 7, 13,   13, 7, 15,  12, 14, 11,
    12, 11, 9, 13, 12, 9, 5, 13, 9,  13, 15, 12, 15, 14, 12, 15, 7, 14, 7, 11, 14,
};

// The description points into the constant tables and copies nothing. The strides match tightly
// packed NxVec3 points and NxU32 triples, and flags 0 leaves the indices 32-bit, as the table's
// type needs.
void describeConcaveMesh(NxTriangleMeshDesc& desc) {
    desc.numVertices = 16;
    desc.pointStrideBytes = sizeof(NxVec3);
    desc.points = kConcavePoints;
    desc.numTriangles = kConcaveTriangleCount;
    desc.triangleStrideBytes = 3 * sizeof(NxU32);
    desc.triangles = kConcaveTriangles;
    desc.flags = 0;
}

// When the temporary folder cannot be found, the error overload yields an empty path, so the dump
// goes to "test.txt" in the working directory.
std::string poseDumpPath() {
    std::error_code error;
    std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    return (folder / "test.txt").string();
}

// Walks the shapes from the last to the first and stops at the first one with the trigger flag; an
// actor without shapes gives false.
bool hasTriggerShape(const NxActor& actor) {
    NxShape* const* shapes = actor.getShapes();
    for (NxU32 i = actor.getNbShapes(); i > 0; --i) {
        if (shapes[i - 1]->getFlag(NX_TRIGGER_ENABLE)) return true;
    }
    return false;
}

} // namespace

int runTestScene(ModelImporter* importer) {
    loadTestLevel(importer);
    initTestPhysics(importer->firstModel);
    return 0;
}

void loadTestLevel(ModelImporter* importer) { importer->loadFile("../models/leveltest.FBX", true); }

// The allocator must exist before the SDK is created, because the SDK is handed gAllocator.
void initTestPhysics(Model* firstModel) {
    ensureAllocator(PHYSICS_CHECK_SITE);
    NxPhysicsSDKDesc sdkDesc;
    gTestSdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION, gAllocator, 0, sdkDesc, 0);
    if (!gTestSdk) return;
    applySdkParameters(*gTestSdk);
    gTestScene = createSoftwareScene(*gTestSdk, gTestGravity);
    if (!gTestScene) return;
    setDefaultMaterial(*gTestScene);
    gTestGroundPlane = createTestGroundPlane();
    gTestBall = createTestBall();
    for (Model* model = firstModel; model; model = model->getNext())
        createTestMeshActor(gTestMeshDesc, model);
    // The first step is measured from here.
    getElapsedTime();
    if (gTestScene) startTestStep();
}

NxActor* createTestGroundPlane() { return createPlaneActor(*gTestScene); }

// The shape sits (5, 15, 5) off the actor, so the sphere starts at (10, 30, 10).
NxActor* createTestBall() {
    return createSphereActor(*gTestScene, 0.65f, NxVec3(5.0f, 15.0f, 5.0f), 10.0f,
                             NxVec3(5.0f, 15.0f, 5.0f), "Kugel");
}

NxActor* createTestConvexActor() {
    // The convex description is made once and kept in gTestConvexDesc for later calls.
    return createConvexFrustumActor(*gTestScene, gTestConvexDesc, PHYSICS_CHECK_SITE);
}

// Every call rewrites the one shared description, then cooks a new mesh from it. The actor
// description has no body, so the actor is static: its shape sits at (-6, 1, 0), the actor pose
// plus the local offset.
NxActor* createTestConcaveActor() {
    if (!gTestConcaveDesc) gTestConcaveDesc = new NxTriangleMeshDesc;
    NxTriangleMeshDesc* concaveDesc = gTestConcaveDesc;
    PHYSICS_ASSERT(concaveDesc);
    describeConcaveMesh(*concaveDesc);
    PHYSICS_ASSERT(concaveDesc->isValid());

    NxTriangleMeshShapeDesc concaveShapeDesc;
    concaveShapeDesc.localPose.t = NxVec3(0.0f, 1.0f, 0.0f);
    concaveShapeDesc.userData = concaveDesc;
    NxTriangleMesh* pMesh = 0;
    bool status = cookTriangleMesh(*gTestSdk, *concaveDesc, pMesh);
    PHYSICS_ASSERT(status);
    PHYSICS_ASSERT(pMesh);
    // A failed cook has already printed its checks; the caller gets null and no actor is made.
    if (!pMesh) return 0;

    // Overwrites the description with the data of the cooked mesh, and the shape's userData points
    // at it.
    pMesh->saveToDesc(*concaveDesc);
    concaveShapeDesc.meshData = pMesh;
    PHYSICS_ASSERT(concaveShapeDesc.isValid());
    NxActorDesc actorDesc;
    actorDesc.shapes.pushBack(&concaveShapeDesc);
    actorDesc.globalPose.t = NxVec3(-6.0f, 0.0f, 0.0f);
    PHYSICS_ASSERT(actorDesc.isValid());
    NxActor* pActor = gTestScene->createActor(actorDesc);
    PHYSICS_ASSERT(pActor);
    return pActor;
}

// Prints the model's vertex and triangle counts and whether the description is valid before it
// cooks, so a level mesh that fails shows why.
NxActor* createTestMeshActor(NxTriangleMeshDesc* triangleMeshDesc, Model* model) {
    if (!model) {
        std::printf("OBJEKT NULL\n");
        return 0;
    }
    if (!triangleMeshDesc) triangleMeshDesc = new NxTriangleMeshDesc;
    PHYSICS_ASSERT(triangleMeshDesc);
    describeModelMesh(*triangleMeshDesc, *model);
    std::printf("\n");
    std::printf("Number of Vertices: %d\n", model->getControlPointCount());
    std::printf("Number of Triangles: %d\n", model->getTriangleCount());
    std::printf(triangleMeshDesc->isValid() ? "VALID\n" : "NOT VALID\n");
    return createCookedMeshActor(*gTestScene, *triangleMeshDesc, NxVec3(0.0f, 15.0f, 0.0f),
                                 NxVec3(3.0f, 0.0f, 0.0f), 0, PHYSICS_CHECK_SITE);
}

// The step length is the real time since the timer's previous call.
void startTestStep() {
    gTestDeltaTime = getElapsedTime();
    startSceneStep(*gTestScene, gTestDeltaTime);
}

void finishTestStep() { finishSceneStep(*gTestScene); }

void releaseTestPhysics() {
    // A step must not be running when the scene is released.
    if (gTestScene) finishTestStep();
    delete gTestConvexDesc;
    gTestConvexDesc = 0;
    delete gTestMeshDesc;
    gTestMeshDesc = 0;
    delete gTestConcaveDesc;
    gTestConcaveDesc = 0;
    releaseSceneAndSdk(gTestScene, gTestSdk);
    // Nothing may reach the released actors through the globals either.
    gTestGroundPlane = 0;
    gTestBall = 0;
}

// Wakes the actor. For example, direction (0, 0, 1) with strength 600 at a 1/60 s step gives (0,
// 0, 10).
NxVec3 testApplyForce(NxActor* actor, const NxVec3& direction, NxReal strength) {
    NxVec3 force = direction * strength * gTestDeltaTime;
    actor->addForce(force, NX_FORCE, true);
    return force;
}

// The trigger test looks at the ball's shapes, not at the given actor's.
bool testIsSelectable(NxActor* actor) {
    if (hasTriggerShape(*gTestBall)) return false;
    return actor->isDynamic() && actor != gTestGroundPlane;
}

void updateTestActors(Model* model) {
    // The actor's name is ignored; only the pose of its first shape is copied.
    forEachNamedActor(*gTestScene, [&](NxActor& actor, const char*) {
        model->pose = actor.getShapes()[0]->getGlobalPose();
        model->usePose = true;
        if (gTestDumpPending) {
            dumpPose(actor.getGlobalPose());
            gTestDumpPending = false;
        }
    });
}

// Opens in append mode, so dumps from several runs pile up in one file. Values are joined by '-',
// so a negative entry shows as a doubled dash.
void dumpPose(const NxMat34& pose) {
    std::string path = poseDumpPath();
    FILE* file = std::fopen(path.c_str(), "a");
    if (!file) {
        std::printf("Cannot open %s for the pose dump\n", path.c_str());
        return;
    }
    const NxReal(*m)[3] = pose.M.m;
    std::fprintf(file, "%lf-%lf-%lf / %lf-%lf-%lf / %lf-%lf-%lf\n", (double)m[0][0],
                 (double)m[0][1], (double)m[0][2], (double)m[1][0], (double)m[1][1],
                 (double)m[1][2], (double)m[2][0], (double)m[2][1], (double)m[2][2]);
    std::fprintf(file, "%lf-%lf-%lf\n", (double)pose.t.x, (double)pose.t.y, (double)pose.t.z);
    std::fclose(file);
}

// Only prints the key help; no keys are handled here.
void printTestControls() {
    std::printf("\n Flight Controls:\n ----------------\n w = forward, s = back\n a = strafe left, "
                "d = strafe right\n q = up, z = down\n");
    std::printf("\n Force Controls:\n ---------------\n i = +z, k = -z\n j = +x, l = -x\n u = +y, "
                "m = -y\n");
    std::printf("\n Miscellaneous:\n --------------\n p   = Pause\n b   = Toggle Debug Wireframe "
                "Mode\n x   = Toggle Shadows\n r   = Select Actor\n F10 = Reset Scene");
}
