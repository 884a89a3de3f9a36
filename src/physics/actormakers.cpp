/*
 * Builds PhysX actors from descriptors held as locals: a dynamic sphere, a static plane, a dynamic
 * convex body of fixed shape, and a static triangle mesh cooked from a Model. Meshes are cooked
 * into a memory write buffer and created by the SDK from a read buffer over those same bytes, each
 * cooking bracketed by NxInitCooking and NxCloseCooking. Mesh descriptions passed in by reference
 * are rewritten from the cooked mesh, so after a call they describe what the SDK built. Checks go
 * through PHYSICS_ASSERT_AT with the caller's site.
 */
#include "physics/actormakers.h"

#include "assets/model.h"
#include "physics/physicsassert.h"
#include "physics/stream.h"

namespace {

// Half sizes of the convex body, and its eight points in cooking order.
const NxReal kConvexA = 1.5f;
// The bottom square spans plus and minus A by C at height -B; the top square is half as wide at
// +B.
const NxReal kConvexB = 0.75f;
const NxReal kConvexC = 1.5f;
// Static, so a description that keeps pointing at them never dangles.
const NxVec3 kConvexPoints[8] = {
    NxVec3(kConvexA, -kConvexB, -kConvexC),
    NxVec3(-kConvexA, -kConvexB, -kConvexC),
    NxVec3(-kConvexA, -kConvexB, kConvexC),
    NxVec3(kConvexA, -kConvexB, kConvexC),
    NxVec3(kConvexA / 2, kConvexB, -kConvexC / 2),
    NxVec3(-kConvexA / 2, kConvexB, -kConvexC / 2),
    NxVec3(-kConvexA / 2, kConvexB, kConvexC / 2),
    NxVec3(kConvexA / 2, kConvexB, kConvexC / 2),
};

// A failed cooking makes no mesh. A cooking whose bytes the allocator could
// not hold leaves an empty buffer (no block at all): the read buffer is
// bounded by what was written, so the SDK reads nothing and refuses it.
NxConvexMesh* cookConvexMesh(NxPhysicsSDK& sdk, const NxConvexMeshDesc& desc) {
    // The read buffer only wraps the write buffer's bytes, so the mesh is created before cooking
    // is closed and before the buffer goes out of scope.
    NxInitCooking();
    MemoryWriteBuffer buffer;
    bool cooked = NxCookConvexMesh(desc, buffer);
    NxConvexMesh* mesh =
        cooked ? sdk.createConvexMesh(MemoryReadBuffer(buffer.data, buffer.currentSize)) : 0;
    NxCloseCooking();
    return mesh;
}

} // namespace

NxActor* createSphereActor(NxScene& scene, NxReal radius, const NxVec3& localPosition,
                           NxReal density, const NxVec3& globalPosition, const char* name) {
    NxSphereShapeDesc sphereDesc;
    sphereDesc.radius = radius;
    // Offset of the sphere within the actor, apart from the actor's global position.
    sphereDesc.localPose.t = localPosition;
    NxBodyDesc bodyDesc;
    NxActorDesc actorDesc;
    actorDesc.shapes.pushBack(&sphereDesc);
    // A body description makes the actor dynamic; the density then gives it its mass.
    actorDesc.body = &bodyDesc;
    actorDesc.density = density;
    actorDesc.globalPose.t = globalPosition;
    actorDesc.name = name;
    return scene.createActor(actorDesc);
}

NxActor* createPlaneActor(NxScene& scene) {
    NxPlaneShapeDesc planeDesc;
    NxActorDesc actorDesc;
    actorDesc.shapes.pushBack(&planeDesc);
    return scene.createActor(actorDesc);
}

NxActor* createConvexFrustumActor(NxScene& scene, NxConvexMeshDesc*& convexDesc,
                                  const CheckSite& caller) {
    // Allocated here on the first call only; the caller's pointer keeps it, so the caller frees
    // it.
    if (!convexDesc) convexDesc = new NxConvexMeshDesc;
    PHYSICS_ASSERT_AT(caller, convexDesc);
    convexDesc->numVertices = 8;
    convexDesc->pointStrideBytes = sizeof(NxVec3);
    convexDesc->points = kConvexPoints;
    // With this flag the cooker builds the hull from the points alone, so no triangles are given.
    convexDesc->flags = NX_CF_COMPUTE_CONVEX;

    NxConvexShapeDesc convexShapeDesc;
    // Raising the shape by B puts the bottom face at the actor's origin: -0.75 + 0.75 = 0.
    convexShapeDesc.localPose.t = NxVec3(0.0f, kConvexB, 0.0f);
    // Later replaced by the records that attachShapeUserData puts on every shape.
    convexShapeDesc.userData = convexDesc;

    NxConvexMesh* pMesh = cookConvexMesh(scene.getPhysicsSDK(), *convexDesc);
    PHYSICS_ASSERT_AT(caller, pMesh);
    if (!pMesh) return 0;

    // Fills the description from the cooked hull; the next call sets points, count and flags again
    // before cooking.
    pMesh->saveToDesc(*convexDesc);
    convexShapeDesc.meshData = pMesh;
    PHYSICS_ASSERT_AT(caller, convexShapeDesc.isValid());
    NxBodyDesc bodyDesc;
    NxActorDesc actorDesc;
    actorDesc.shapes.pushBack(&convexShapeDesc);
    actorDesc.body = &bodyDesc;
    actorDesc.density = 1.0f;
    actorDesc.globalPose.t = NxVec3(0.0f, 0.0f, 0.0f);
    PHYSICS_ASSERT_AT(caller, actorDesc.isValid());
    NxActor* actor = scene.createActor(actorDesc);
    PHYSICS_ASSERT_AT(caller, actor);
    return actor;
}

void describeModelMesh(NxTriangleMeshDesc& desc, const Model& model) {
    desc.numVertices = static_cast<NxU32>(model.getControlPointCount());
    // Four floats per point, so the fourth value of each control point is stepped over.
    desc.pointStrideBytes = 4 * sizeof(float);
    desc.points = model.getControlPoints();
    desc.numTriangles = static_cast<NxU32>(model.getTriangleCount());
    desc.triangleStrideBytes = 3 * sizeof(NxI32);
    desc.triangles = model.getControlPointIndices();
    // No 16-bit index flag, so the indices are read as 32-bit.
    desc.flags = 0;
}

// A successful cooking whose mesh the SDK refuses still returns true, with mesh null.
bool cookTriangleMesh(NxPhysicsSDK& sdk, const NxTriangleMeshDesc& desc, NxTriangleMesh*& mesh) {
    NxInitCooking();
    MemoryWriteBuffer buffer;
    bool cooked = NxCookTriangleMesh(desc, buffer);
    mesh = cooked ? sdk.createTriangleMesh(MemoryReadBuffer(buffer.data, buffer.currentSize)) : 0;
    NxCloseCooking();
    return cooked;
}

NxActor* createCookedMeshActor(NxScene& scene, NxTriangleMeshDesc& desc,
                               const NxVec3& localPosition, const NxVec3& globalPosition,
                               const char* name, const CheckSite& caller) {
    NxTriangleMesh* pMesh = 0;
    // A failed cooking is reported but does not stop the call; the null mesh is caught further
    // down.
    if (!cookTriangleMesh(scene.getPhysicsSDK(), desc, pMesh)) PHYSICS_ASSERT_AT(caller, false);

    NxTriangleMeshShapeDesc tmsd;
    tmsd.meshData = pMesh;
    // The description must stay alive while the shape points at it.
    tmsd.userData = &desc;
    tmsd.localPose.t = localPosition;
    tmsd.meshPagingMode = NX_MESH_PAGING_AUTO;
    // No body description, so the actor is static.
    NxActorDesc actorDesc;
    PHYSICS_ASSERT_AT(caller, tmsd.isValid());
    actorDesc.shapes.pushBack(&tmsd);
    actorDesc.globalPose.t = globalPosition;
    actorDesc.name = name;
    // Returning here leaks nothing: every descriptor is a local.
    if (!pMesh) return 0;

    pMesh->saveToDesc(desc);
    PHYSICS_ASSERT_AT(caller, actorDesc.isValid());
    NxActor* actor = scene.createActor(actorDesc);
    PHYSICS_ASSERT_AT(caller, actor);
    return actor;
}
