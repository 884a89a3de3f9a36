#pragma once
// Set-up and stepping steps that the physics world and the test scene share.
#include "NxPhysics.h"
#include "physics/physicsassert.h"

// Creates the shared allocator gAllocator when there is none yet; the check
// "gAllocator" is reported at the caller's site.
void ensureAllocator(const CheckSite& caller);

// Skin width and the visualisation switches, the same for every SDK object.
void applySdkParameters(NxPhysicsSDK& sdk);

// A software-simulated scene with the given gravity and the descriptor's
// other defaults; one silent retry, then null.
NxScene* createSoftwareScene(NxPhysicsSDK& sdk, const NxVec3& gravity);

// Material 0, used by every actor: restitution and both frictions 0.5.
void setDefaultMaterial(NxScene& scene);

// Hands a step of the given length to the scene, which simulates it in its
// own thread while the caller goes on.
void startSceneStep(NxScene& scene, NxReal seconds);

// Waits until the running step's rigid-body results are in; the trigger
// callbacks of the step run inside, on the calling thread.
void finishSceneStep(NxScene& scene);

// Releases the scene, then the SDK object, each where it exists, and nulls
// both pointers so nothing reaches the released objects through them. No
// step may be running.
void releaseSceneAndSdk(NxScene*& scene, NxPhysicsSDK*& sdk);
