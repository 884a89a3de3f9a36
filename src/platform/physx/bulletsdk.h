/*
 * Its destructor is private, so release() is the only way to destroy it; that path unregisters the
 * allocator and routes every free through the scope it opens.
 */
#pragma once
// The SDK object: parameters, and the scenes and meshes it owns. Every block
// it and its scenes take comes from the allocator it was created with.
#include "NxPhysicsSDK.h"
#include "sdkallocator.h"

class BulletConvexMesh;
class BulletScene;
class BulletTriangleMesh;

class BulletPhysicsSDK : public NxPhysicsSDK {
public:
    BT_DECLARE_ALIGNED_ALLOCATOR();

    BulletPhysicsSDK(NxUserAllocator& allocator, const NxPhysicsSDKDesc& desc);

    void release() override;
    bool setParameter(NxParameter parameter, NxReal value) override;
    NxReal getParameter(NxParameter parameter) const override;
    NxScene* createScene(const NxSceneDesc& desc) override;
    void releaseScene(NxScene& scene) override;
    NxU32 getNbScenes() const override { return (NxU32)scenes.size(); }
    NxScene* getScene(NxU32 i) override;
    NxTriangleMesh* createTriangleMesh(const NxStream& stream) override;
    void releaseTriangleMesh(NxTriangleMesh& mesh) override;
    NxU32 getNbTriangleMeshes() const override { return (NxU32)triangleMeshes.size(); }
    NxConvexMesh* createConvexMesh(const NxStream& stream) override;
    void releaseConvexMesh(NxConvexMesh& mesh) override;
    NxU32 getNbConvexMeshes() const override { return (NxU32)convexMeshes.size(); }
    NxUserAllocator& getAllocator() override { return allocator; }

private:
    ~BulletPhysicsSDK() override;

    // Held by reference, so the allocator must outlive the SDK and everything it created.
    NxUserAllocator& allocator;
    NxPhysicsSDKDesc desc;
    // Indexed by NxParameter; setParameter and getParameter check the bounds.
    NxReal parameters[NX_PARAMS_NUM_VALUES];
    // Owned and deleted in the destructor, scenes before meshes.
    SdkVector<BulletScene*> scenes;
    SdkVector<BulletTriangleMesh*> triangleMeshes;
    SdkVector<BulletConvexMesh*> convexMeshes;
};
