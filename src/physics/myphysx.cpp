/*
 * PhysicsWorld owns the PhysX SDK, one scene and the ball actor, and wraps actor making, stepping,
 * name lookups and copying poses back into Models. init builds the allocator, SDK, scene, default
 * material, ball and trigger report in that order; actors are then added, and start attaches game
 * records to every actor and shape and begins the first step. start and startStep begin a scene
 * step with the time getElapsedTime gives, finishStep ends it, and release ends any step before
 * freeing descriptions, scene and SDK. Every maker and lookup returns null or does nothing while
 * no scene exists.
 */
#include "physics/myphysx.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <vector>

#include "assets/model.h"
#include "physics/actormakers.h"
#include "physics/actoruserdata.h"
#include "physics/actorwalk.h"
#include "physics/physicsassert.h"
#include "physics/scenesetup.h"
#include "physics/shapeuserdata.h"
#include "physics/steptimer.h"
#include "physics/triggerreport.h"
#include "physics/userallocator.h"

namespace {

// syncPoses, applyForceToBall and resetBall all find the ball by this exact name.
const char* const kBallName = "Kugel";

// One box shape in an actor description, at the given place and name.
void describeBoxActor(NxBoxShapeDesc& boxDesc, NxActorDesc& actorDesc, const NxVec3& halfExtents,
                      const NxVec3& position, const char* name) {
    // The SDK takes half extents, so a value of 1 makes a box of side 2.
    boxDesc.dimensions = halfExtents;
    actorDesc.shapes.pushBack(&boxDesc);
    actorDesc.globalPose.t = position;
    actorDesc.name = name;
}

// Doubles become NxReal floats here, so precision beyond single is lost.
NxVec3 narrowed(double x, double y, double z) {
    return NxVec3(static_cast<NxReal>(x), static_cast<NxReal>(y), static_cast<NxReal>(z));
}

void copyShapePose(const NxShape& shape, Model& model, bool withPose) {
    // Only models that use poses get the rotation; every model gets the position.
    if (withPose) model.pose = shape.getGlobalPose();
    NxVec3 position = shape.getGlobalPosition();
    model.setPosition(position.x, position.y, position.z);
}

// Crates are matched by their full names, so their order does not matter.
void copyCratePose(const NxActor& actor, Model* crates, int crateCount) {
    // With crateCount 0 the loop reads nothing, so crates may then be null.
    for (int i = 0; i < crateCount; ++i) {
        const char* crateName = crates[i].getName();
        if (crateName && std::strcmp(crateName, actor.getName()) == 0) {
            // Only the actor's first shape is read.
            copyShapePose(*actor.getShapes()[0], crates[i], true);
            return;
        }
    }
}

} // namespace

// timeStep holds 1/60 until the first measured step replaces it.
PhysicsWorld::PhysicsWorld()
    : ball(0), sdk(0), scene(0), triangleMeshDesc(0), convexMeshDesc(0), timeStep(1.0f / 60.0f),
      gravity(0.0f, -9.8f, 0.0f) {}

void PhysicsWorld::init() {
    // The allocator must exist first: the SDK is created with gAllocator.
    ensureAllocator(PHYSICS_CHECK_SITE);
    if (!createSdk()) {
        std::printf("PhysX not initialized");
        return;
    }
    applySdkParameters(*sdk);
    scene = createSoftwareScene(*sdk, gravity);
    // Without a scene there is no ball or trigger report, and every later call finds no scene.
    if (!scene) return;
    setDefaultMaterial(*scene);
    ball = createBall();
    scene->setUserTriggerReport(&gTriggerReport);
}

bool PhysicsWorld::createSdk() {
    try {
        NxPhysicsSDKDesc sdkDesc;
        // A throwing or failing creation leaves sdk null, and init stops.
        sdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION, gAllocator, 0, sdkDesc, 0);
        if (!sdk) std::printf("shit shit shit \n");
    } catch (...) {
        std::printf("Test\n");
    }
    return sdk != 0;
}

NxActor* PhysicsWorld::createBall() {
    if (!scene) return 0;
    // Radius 1, density 4, shape at the actor's centre, dropped from height 10.
    return createSphereActor(*scene, 1.0f, NxVec3(0.0f, 0.0f, 0.0f), 4.0f,
                             NxVec3(0.0f, 10.0f, 0.0f), kBallName);
}

void PhysicsWorld::start() {
    // Only actors that exist at this point get records; actors made later have none.
    attachUserData(scene);
    if (scene) {
        timeStep = getElapsedTime();
        startSceneStep(*scene, timeStep);
    }
    // The first frame's step is measured from here.
    getElapsedTime();
}

void PhysicsWorld::finishStep() {
    if (scene) finishSceneStep(*scene);
}

void PhysicsWorld::startStep() {
    timeStep = getElapsedTime();
    if (scene) startSceneStep(*scene, timeStep);
}

void PhysicsWorld::attachUserData(NxScene* target) {
    if (!target) return;
    NxActor** actors = target->getActors();
    NxI32 counter = 0;
    // Null entries get no record and use up no index.
    for (NxU32 i = target->getNbActors(); i > 0; --i) {
        NxActor* actor = actors[i - 1];
        if (!actor) {
            std::cout << "actor or name null" << std::endl;
            continue;
        }
        // The records belong to the world and are freed by releaseUserData.
        ActorUserData* record = new ActorUserData;
        actor->userData = record;
        if (actor->getName())
            std::cout << actor->getName() << ' ' << static_cast<void*>(record) << std::endl;
        else
            std::cout << "actor or name null" << std::endl;
        record->index = counter++;
        attachShapeUserData(actor);
    }
}

// A triangle-mesh shape's earlier user data, the description its maker left
// there, is replaced and not freed.
void PhysicsWorld::attachShapeUserData(NxActor* actor) {
    NxShape* const* shapes = actor->getShapes();
    NxI32 counter = 0;
    // Shape indices likewise count up from the actor's last shape.
    for (NxU32 i = actor->getNbShapes(); i > 0; --i) {
        NxShape* shape = shapes[i - 1];
        ShapeUserData* record = new ShapeUserData;
        shape->userData = record;
        record->index = counter++;
        // Convex and triangle-mesh shapes get their own copy of the mesh description, read back
        // from the SDK's mesh.
        if (shape->getType() == NX_SHAPE_CONVEX) {
            NxConvexMeshDesc* desc = new NxConvexMeshDesc;
            record->meshDesc = desc;
            shape->isConvexMesh()->getConvexMesh().saveToDesc(*desc);
        } else if (shape->getType() == NX_SHAPE_MESH) {
            NxTriangleMeshDesc* desc = new NxTriangleMeshDesc;
            record->meshDesc = desc;
            shape->isTriangleMesh()->getTriangleMesh().saveToDesc(*desc);
        }
    }
}

// Expects the records that attachUserData made.
void PhysicsWorld::releaseUserData(NxScene* target) {
    if (!target) return;
    NxActor** actors = target->getActors();
    for (NxU32 i = target->getNbActors(); i > 0; --i) {
        NxActor* actor = actors[i - 1];
        if (!actor) continue;
        // An actor without a record deletes a null pointer, which does nothing.
        delete static_cast<ActorUserData*>(actor->userData);
        actor->userData = 0;
        releaseShapeUserData(actor);
    }
}

void PhysicsWorld::releaseShapeUserData(NxActor* actor) {
    NxShape* const* shapes = actor->getShapes();
    for (NxU32 i = actor->getNbShapes(); i > 0; --i) {
        NxShape* shape = shapes[i - 1];
        ShapeUserData* record = static_cast<ShapeUserData*>(shape->userData);
        // The shape type tells the record which kind of description it holds.
        if (record) record->releaseMeshDesc(shape->getType());
        delete record;
        shape->userData = 0;
    }
}

void PhysicsWorld::release() {
    // A running step is finished before anything it might use is freed.
    finishStep();
    delete convexMeshDesc;
    convexMeshDesc = 0;
    delete triangleMeshDesc;
    triangleMeshDesc = 0;
    // The world is inert from here.
    releaseSceneAndSdk(scene, sdk);
    // The ball actor went with the scene, so the handle is cleared.
    ball = 0;
}

NxActor* PhysicsWorld::createTriggerBox(const NxVec3& position, const NxVec3& halfExtents,
                                        const char* name) {
    if (!scene) return 0;
    NxBoxShapeDesc boxDesc;
    NxActorDesc actorDesc;
    // Half its height up, so the box's bottom face rests at the position.
    describeBoxActor(boxDesc, actorDesc, halfExtents,
                     position + NxVec3(0.0f, halfExtents.y, 0.0f), name);
    // No body, so the trigger is static; its reports go to gTriggerReport, set in init.
    boxDesc.shapeFlags |= NX_TRIGGER_ENABLE;
    return scene->createActor(actorDesc);
}

// A cube of side twice halfSize, dynamic, its mass from the density.
NxActor* PhysicsWorld::createDynamicBox(NxReal halfSize, double x, double y, double z,
                                        const char* name, NxReal density) {
    if (!scene) return 0;
    NxBoxShapeDesc boxDesc;
    NxBodyDesc bodyDesc;
    NxActorDesc actorDesc;
    describeBoxActor(boxDesc, actorDesc, NxVec3(halfSize, halfSize, halfSize), narrowed(x, y, z),
                     name);
    actorDesc.body = &bodyDesc;
    actorDesc.density = density;
    PHYSICS_ASSERT(actorDesc.isValid());
    NxActor* pActor = scene->createActor(actorDesc);
    PHYSICS_ASSERT(pActor);
    return pActor;
}

NxActor* PhysicsWorld::createKinematicBox(NxReal halfX, NxReal halfY, NxReal halfZ, double x,
                                          double y, double z, const char* name) {
    if (!scene) return 0;
    NxBoxShapeDesc boxDesc;
    NxBodyDesc bodyDesc;
    NxActorDesc actorDesc;
    describeBoxActor(boxDesc, actorDesc, NxVec3(halfX, halfY, halfZ), narrowed(x, y, z), name);
    // A kinematic body is moved by the game, not by forces or collisions.
    bodyDesc.flags |= NX_BF_KINEMATIC;
    actorDesc.body = &bodyDesc;
    actorDesc.density = 1.0f;
    NxActor* pActor = scene->createActor(actorDesc);
    PHYSICS_ASSERT(pActor);
    return pActor;
}

namespace {

// A description made for one mesh stays as its shape's user data until the
// world starts, and is then left behind; it lives on with the world, held
// here so that it stays reachable. The list itself is never destroyed, so it
// still holds them when leak checkers look at exit.
NxTriangleMeshDesc* keptDescription(NxTriangleMeshDesc* description) {
    // Allocated on the first call and never deleted.
    static std::vector<NxTriangleMeshDesc*>* kept = new std::vector<NxTriangleMeshDesc*>();
    kept->push_back(description);
    return description;
}

} // namespace

NxActor* PhysicsWorld::createLevelActor(Model* model) {
    return createTriangleMeshActor(triangleMeshDesc, model);
}

// The parameter takes the member's name on purpose: the check names it.
NxActor* PhysicsWorld::createTriangleMeshActor(NxTriangleMeshDesc* triangleMeshDesc, Model* model) {
    if (!scene) return 0;
    // Each null argument yields a new description, kept by keptDescription.
    if (!triangleMeshDesc) triangleMeshDesc = keptDescription(new NxTriangleMeshDesc);
    PHYSICS_ASSERT(triangleMeshDesc);
    describeModelMesh(*triangleMeshDesc, *model);
    // The mesh actor is named "Level" and stands at the origin.
    return createCookedMeshActor(*scene, *triangleMeshDesc, NxVec3(0.0f, 0.0f, 0.0f),
                                 NxVec3(0.0f, 0.0f, 0.0f), "Level", PHYSICS_CHECK_SITE);
}

NxActor* PhysicsWorld::createConvexActor() {
    if (!scene) return 0;
    return createConvexFrustumActor(*scene, convexMeshDesc, PHYSICS_CHECK_SITE);
}

NxActor* PhysicsWorld::createGroundPlane() {
    if (!scene) return 0;
    return createPlaneActor(*scene);
}

NxActor* PhysicsWorld::findActor(const char* name) {
    if (!scene) return 0;
    // Of two actors with one name, the one later in the scene is found.
    return findLastActorNamed(*scene, name);
}

void PhysicsWorld::syncPoses(Model* ballModel, Model* crates, int crateCount) {
    if (!scene) return;
    // The ball matches by its whole name, crates by the five-letter prefix "crate"; ballModel must
    // be valid once a ball actor exists.
    forEachNamedActor(*scene, [&](NxActor& actor, const char* name) {
        if (std::strcmp(name, kBallName) == 0)
            copyShapePose(*actor.getShapes()[0], *ballModel, ballModel->usePose);
        if (std::strncmp(name, "crate", 5) == 0) copyCratePose(actor, crates, crateCount);
    });
}

// Without the fixed-step flag the push grows with the length of the step
// just finished; with it (the knock-back) it is the same at any frame rate.
NxVec3 PhysicsWorld::applyForceToBall(const NxVec3& direction, NxReal strength, bool fixedStep) {
    NxVec3 force(0.0f, 0.0f, 0.0f);
    if (!scene) return force;
    // Example: direction (1, 0, 0), strength 100 and a step of 1/60 push with about 1.67; the
    // fixed scale pushes with 2.
    NxReal scale = fixedStep ? 0.02f : timeStep;
    forEachNamedActor(*scene, [&](NxActor& actor, const char* name) {
        if (std::strcmp(name, kBallName) != 0) return;
        force = (direction * strength) * scale;
        // The force is added as a plain force and wakes the ball; the value returned is zero when
        // no ball was found.
        actor.addForce(force, NX_FORCE, true);
    });
    return force;
}

void PhysicsWorld::resetBall() {
    if (!scene) return;
    // This looks up the first actor of the name, where findActor takes the last; the ball goes
    // back to height 10, where createBall put it.
    NxActor* ballActor = findFirstActorNamed(*scene, kBallName);
    if (ballActor) ballActor->getShapes()[0]->setGlobalPosition(NxVec3(0.0f, 10.0f, 0.0f));
}
