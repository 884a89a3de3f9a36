/*
 * Creates the SDK object and keeps its books. NxCreatePhysicsSDK checks the version and descriptor
 * and sets Bullet's process-wide hooks once. It then builds the SDK under an AllocatorScope of the
 * chosen allocator and registers that allocator so NxGetPhysicsSDKAllocator can hand it out. The
 * SDK keeps a table of parameters that its scenes read back. It owns the scenes and cooked meshes
 * it creates, runs each create and release under the same allocator scope, and frees a mesh only
 * when no shape still references it.
 */
#include "bulletsdk.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <LinearMath/btQuickprof.h>

#include <algorithm>
#include <mutex>

#include "NxSceneDesc.h"
#include "allocatorscope.h"
#include "bulletconvexmesh.h"
#include "bulletscene.h"
#include "bullettrianglemesh.h"
#include "heapallocator.h"

namespace {

// Plain mean of the two bodies' values, so the pair order does not matter: friction 0.2 against
// 0.6 combines to 0.4.
btScalar averageOf(const btCollisionObject* body0, const btCollisionObject* body1, bool restitution) {
    if (restitution) return (body0->getRestitution() + body1->getRestitution()) * btScalar(0.5);
    return (body0->getFriction() + body1->getFriction()) * btScalar(0.5);
}

btScalar averageFriction(const btCollisionObject* body0, const btCollisionObject* body1) {
    return averageOf(body0, body1, false);
}

btScalar averageRestitution(const btCollisionObject* body0, const btCollisionObject* body1) {
    return averageOf(body0, body1, true);
}

// A contact on an edge shared by two triangles of a mesh takes the normal
// of the surface, not of the edge, so rolling across the edge is smooth.
// Bullet puts the mesh second in such contacts.
bool smoothMeshEdges(btManifoldPoint& cp, const btCollisionObjectWrapper* other, int, int,
                     const btCollisionObjectWrapper* mesh, int meshPart, int meshTriangle) {
    // The unnamed ints are the other body's part and triangle, which the edge adjustment does not
    // use.
    btAdjustInternalEdgeContacts(cp, mesh, other, meshPart, meshTriangle);
    return true;
}

// Empty hooks handed to Bullet's profiler in place of its own, so entering or leaving a zone costs
// only a call.
void enterNoProfileZone(const char*) {}
void leaveNoProfileZone() {}

// Bullet keeps these settings process-wide: materials combine as averages,
// a body at rest falls asleep after 0.4 s, mesh edges are smoothed. Its
// built-in profiler, which reads the clock and walks a tree of timings at
// every stage of every step, is switched off: nothing reads its figures.
void configureBullet() {
    // call_once applies the settings once per process, however many SDKs are created, and keeps
    // concurrent first creations from racing on Bullet's globals.
    static std::once_flag once;
    std::call_once(once, [] {
        gContactAddedCallback = smoothMeshEdges;
        gCalculateCombinedFrictionCallback = averageFriction;
        gCalculateCombinedRestitutionCallback = averageRestitution;
        gDeactivationTime = btScalar(0.4);
        btSetCustomEnterProfileZoneFunc(enterNoProfileZone);
        btSetCustomLeaveProfileZoneFunc(leaveNoProfileZone);
    });
}

template <class T>
bool removeFrom(SdkVector<T*>& list, T* item) {
    auto found = std::find(list.begin(), list.end(), item);
    if (found == list.end()) return false;
    list.erase(found);
    return true;
}

// A mesh that shapes still use stays.
template <class Mesh>
void releaseUnused(SdkVector<Mesh*>& list, Mesh* mesh) {
    // A mesh still referenced, or one not in this SDK's list, is left alone and stays where it is.
    if (mesh->getReferenceCount() == 0 && removeFrom(list, mesh)) delete mesh;
}

} // namespace

BulletPhysicsSDK::BulletPhysicsSDK(NxUserAllocator& sdkAllocator, const NxPhysicsSDKDesc& sdkDesc)
    : allocator(sdkAllocator), desc(sdkDesc) {
    std::fill(parameters, parameters + NX_PARAMS_NUM_VALUES, 0.0f);
    parameters[NX_PENALTY_FORCE] = 0.6f;
    parameters[NX_SKIN_WIDTH] = 0.025f;
    // Stored squared; the scene takes the root, so the sleep thresholds come out as 0.15 and 0.14.
    parameters[NX_DEFAULT_SLEEP_LIN_VEL_SQUARED] = 0.15f * 0.15f;
    parameters[NX_DEFAULT_SLEEP_ANG_VEL_SQUARED] = 0.14f * 0.14f;
    // The scene uses the magnitude, so contacts slower than 2 take no restitution.
    parameters[NX_BOUNCE_THRESHOLD] = -2.0f;
    parameters[NX_DYN_FRICT_SCALING] = 1.0f;
    parameters[NX_STA_FRICT_SCALING] = 1.0f;
    // Each scene reads this again at every simulate, so a change takes effect on the next frame.
    parameters[NX_MAX_ANGULAR_VELOCITY] = 7.0f;
}

BulletPhysicsSDK::~BulletPhysicsSDK() {
    // Scenes go first: their shapes drop references on the meshes when deleted, so the meshes must
    // still exist at that point.
    for (BulletScene* scene : scenes) delete scene;
    for (BulletTriangleMesh* mesh : triangleMeshes) delete mesh;
    for (BulletConvexMesh* mesh : convexMeshes) delete mesh;
}

void BulletPhysicsSDK::release() {
    // The scope stays open through delete this, so the SDK's own blocks go back to the allocator
    // they came from. The allocator is unregistered first so NxGetPhysicsSDKAllocator no longer
    // hands it out.
    AllocatorScope scope(&allocator);
    AllocatorScope::unregisterSdk(&allocator);
    delete this;
}

bool BulletPhysicsSDK::setParameter(NxParameter parameter, NxReal value) {
    // Out-of-range parameters are refused here; getParameter reads them back as zero.
    if (parameter < 0 || parameter >= NX_PARAMS_NUM_VALUES) return false;
    parameters[parameter] = value;
    return true;
}

NxReal BulletPhysicsSDK::getParameter(NxParameter parameter) const {
    if (parameter < 0 || parameter >= NX_PARAMS_NUM_VALUES) return 0.0f;
    return parameters[parameter];
}

NxScene* BulletPhysicsSDK::createScene(const NxSceneDesc& sceneDesc) {
    if (!sceneDesc.isValid()) return nullptr;
    AllocatorScope scope(&allocator);
    BulletScene* scene = new BulletScene(*this, sceneDesc);
    scenes.push_back(scene);
    return scene;
}

void BulletPhysicsSDK::releaseScene(NxScene& scene) {
    AllocatorScope scope(&allocator);
    BulletScene* bulletScene = static_cast<BulletScene*>(&scene);
    // A scene this SDK does not list is not deleted.
    if (removeFrom(scenes, bulletScene)) delete bulletScene;
}

NxScene* BulletPhysicsSDK::getScene(NxU32 i) { return i < scenes.size() ? scenes[i] : nullptr; }

NxTriangleMesh* BulletPhysicsSDK::createTriangleMesh(const NxStream& stream) {
    AllocatorScope scope(&allocator);
    BulletTriangleMesh* mesh = BulletTriangleMesh::read(stream);
    if (mesh) triangleMeshes.push_back(mesh);
    return mesh;
}

void BulletPhysicsSDK::releaseTriangleMesh(NxTriangleMesh& mesh) {
    AllocatorScope scope(&allocator);
    releaseUnused(triangleMeshes, static_cast<BulletTriangleMesh*>(&mesh));
}

NxConvexMesh* BulletPhysicsSDK::createConvexMesh(const NxStream& stream) {
    AllocatorScope scope(&allocator);
    BulletConvexMesh* mesh = BulletConvexMesh::read(stream);
    if (mesh) convexMeshes.push_back(mesh);
    return mesh;
}

void BulletPhysicsSDK::releaseConvexMesh(NxConvexMesh& mesh) {
    AllocatorScope scope(&allocator);
    releaseUnused(convexMeshes, static_cast<BulletConvexMesh*>(&mesh));
}

NxPhysicsSDK* NxCreatePhysicsSDK(NxU32 sdkVersion, NxUserAllocator* allocator, NxUserOutputStream*,
                                 const NxPhysicsSDKDesc& desc, NxSDKCreateError* errorCode) {
    NxSDKCreateError error = NXCE_NO_ERROR;
    // Only the upper 16 bits must match, so versions that differ only in the lower half are
    // accepted.
    if ((sdkVersion & 0xFFFF0000u) != (NX_PHYSICS_SDK_VERSION & 0xFFFF0000u)) error = NXCE_WRONG_VERSION;
    else if (!desc.isValid()) error = NXCE_DESCRIPTOR_INVALID;
    if (errorCode) *errorCode = error;
    if (error != NXCE_NO_ERROR) return nullptr;

    configureBullet();
    // A null allocator falls back to the shared heap allocator.
    NxUserAllocator& sdkAllocator = allocator ? *allocator : HeapAllocator::instance();
    AllocatorScope scope(&sdkAllocator);
    BulletPhysicsSDK* sdk = new BulletPhysicsSDK(sdkAllocator, desc);
    AllocatorScope::registerSdk(&sdkAllocator);
    return sdk;
}

NxUserAllocator* NxGetPhysicsSDKAllocator() {
    // Returns the allocator of the most recently registered SDK that has not been released, or the
    // heap allocator when there is none.
    NxUserAllocator* newest = AllocatorScope::newestSdkAllocator();
    return newest ? newest : &HeapAllocator::instance();
}
