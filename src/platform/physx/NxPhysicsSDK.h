#pragma once
// The SDK object: parameters, scenes and cooked meshes.
#include "NxEnums.h"
#include "NxPhysicsSDKDesc.h"

class NxConvexMesh;
class NxScene;
class NxSceneDesc;
class NxStream;
class NxTriangleMesh;
class NxUserAllocator;
class NxUserOutputStream;

class NxPhysicsSDK {
public:
    // Releases the SDK with every scene and mesh it still has.
    virtual void release() = 0;

    virtual bool setParameter(NxParameter parameter, NxReal value) = 0;
    virtual NxReal getParameter(NxParameter parameter) const = 0;

    // Null when the descriptor is not valid.
    virtual NxScene* createScene(const NxSceneDesc& desc) = 0;
    // Waits for a running step, then frees the scene and its actors.
    virtual void releaseScene(NxScene& scene) = 0;
    virtual NxU32 getNbScenes() const = 0;
    virtual NxScene* getScene(NxU32 i) = 0;

    // Read a mesh that the cooker wrote. Null when the stream does not hold
    // a whole, consistent cooked mesh of that kind.
    virtual NxTriangleMesh* createTriangleMesh(const NxStream& stream) = 0;
    virtual void releaseTriangleMesh(NxTriangleMesh& mesh) = 0;
    virtual NxU32 getNbTriangleMeshes() const = 0;
    virtual NxConvexMesh* createConvexMesh(const NxStream& stream) = 0;
    virtual void releaseConvexMesh(NxConvexMesh& mesh) = 0;
    virtual NxU32 getNbConvexMeshes() const = 0;

    virtual NxUserAllocator& getAllocator() = 0;

protected:
    virtual ~NxPhysicsSDK() {}
};

// A new SDK object, or null (errorCode says why) when the version's major
// and minor numbers are not 2.8 or the descriptor is not valid. The SDK's
// memory comes from the allocator (a plain heap allocator when null).
NxPhysicsSDK* NxCreatePhysicsSDK(NxU32 sdkVersion, NxUserAllocator* allocator = 0,
                                 NxUserOutputStream* outputStream = 0,
                                 const NxPhysicsSDKDesc& desc = NxPhysicsSDKDesc(),
                                 NxSDKCreateError* errorCode = 0);

// The allocator of the most recently created SDK that still exists, or the
// plain heap allocator when there is none.
NxUserAllocator* NxGetPhysicsSDKAllocator();
