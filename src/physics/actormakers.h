#pragma once
// Actor makers that the physics world and the test scene share. Each builds
// its descriptors as locals, hands them to NxScene::createActor and returns
// the new actor.
#include "NxPhysics.h"
#include "physics/physicsassert.h"

class Model;

// A dynamic sphere with a default body; nothing is checked.
NxActor* createSphereActor(NxScene& scene, NxReal radius, const NxVec3& localPosition,
                           NxReal density, const NxVec3& globalPosition, const char* name);

// A static plane through the origin, normal (0, 1, 0), without a name.
NxActor* createPlaneActor(NxScene& scene);

// A dynamic convex body, density 1, at the origin: the hull of a square of
// side 3 at height -0.75 under a square of side 1.5 at height 0.75, its shape
// raised by 0.75. The mesh description is made on the first call and kept in
// convexDesc; later calls reuse it. Null, after the check "pMesh", when no
// mesh could be made. Checks are reported at the caller's site.
NxActor* createConvexFrustumActor(NxScene& scene, NxConvexMeshDesc*& convexDesc,
                                  const CheckSite& caller);

// Points the description at the model's control points (x, y, z, 1 each)
// and control-point triangles, 32-bit indices, no further options.
void describeModelMesh(NxTriangleMeshDesc& desc, const Model& model);

// Cooks the description through memory streams and reads the mesh back.
// Returns the cooker's status; mesh is null unless a mesh was made.
bool cookTriangleMesh(NxPhysicsSDK& sdk, const NxTriangleMeshDesc& desc, NxTriangleMesh*& mesh);

// A static actor of one triangle-mesh shape cooked from desc, which becomes
// the shape's user data and, once cooked, describes the cooked mesh. Null
// when the mesh could not be made. Checks are reported at the caller's site.
NxActor* createCookedMeshActor(NxScene& scene, NxTriangleMeshDesc& desc,
                               const NxVec3& localPosition, const NxVec3& globalPosition,
                               const char* name, const CheckSite& caller);
