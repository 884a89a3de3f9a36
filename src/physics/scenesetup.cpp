/*
 * Holds the set-up and stepping helpers that the physics world and the test scene share. The order
 * is: allocator, SDK parameters, software scene, default material, then the startSceneStep and
 * finishSceneStep pair for each frame, and last the release.
 */
#include "physics/scenesetup.h"

#include "physics/userallocator.h"

void ensureAllocator(const CheckSite& caller) {
    if (!gAllocator) gAllocator = new UserAllocator;
    PHYSICS_ASSERT_AT(caller, gAllocator);
}

void applySdkParameters(NxPhysicsSDK& sdk) {
    sdk.setParameter(NX_SKIN_WIDTH, 0.01f);
    sdk.setParameter(NX_VISUALIZATION_SCALE, 1.0f);
    sdk.setParameter(NX_VISUALIZE_COLLISION_SHAPES, 1.0f);
    sdk.setParameter(NX_VISUALIZE_ACTOR_AXES, 1.0f);
    sdk.setParameter(NX_VISUALIZE_COLLISION_FNORMALS, 1.0f);
}

// The retry uses the same descriptor as the first attempt.
NxScene* createSoftwareScene(NxPhysicsSDK& sdk, const NxVec3& gravity) {
    NxSceneDesc sceneDesc;
    sceneDesc.simType = NX_SIMULATION_SW;
    sceneDesc.gravity = gravity;
    NxScene* scene = sdk.createScene(sceneDesc);
    if (!scene) {
        sceneDesc.simType = NX_SIMULATION_SW;
        scene = sdk.createScene(sceneDesc);
    }
    return scene;
}

void setDefaultMaterial(NxScene& scene) {
    NxMaterial* defaultMaterial = scene.getMaterialFromIndex(0);
    defaultMaterial->setRestitution(0.5f);
    defaultMaterial->setStaticFriction(0.5f);
    defaultMaterial->setDynamicFriction(0.5f);
}

// flushStream sends the commands buffered for the scene, so the step starts at once.
void startSceneStep(NxScene& scene, NxReal seconds) {
    scene.simulate(seconds);
    scene.flushStream();
}

void finishSceneStep(NxScene& scene) {
    // Polls without blocking and spins until the rigid-body results arrive.
    while (!scene.fetchResults(NX_RIGID_BODY_FINISHED, false, 0)) {
    }
}

void releaseSceneAndSdk(NxScene*& scene, NxPhysicsSDK*& sdk) {
    // The scene goes back to its SDK before the SDK itself is released.
    if (scene) sdk->releaseScene(*scene);
    if (sdk) sdk->release();
    scene = 0;
    sdk = 0;
}
