#pragma once
// A scene's material. A change reaches the bodies that use it through the
// scene, which copies the values into their Bullet objects.
#include <LinearMath/btAlignedAllocator.h>

#include "NxMaterial.h"

class BulletScene;

class BulletMaterial : public NxMaterial {
public:
    BT_DECLARE_ALIGNED_ALLOCATOR();

    BulletMaterial(BulletScene& owner, NxMaterialIndex index) : scene(owner), materialIndex(index) {}
    ~BulletMaterial() override {}

    NxMaterialIndex getMaterialIndex() override { return materialIndex; }
    void setRestitution(NxReal value) override;
    NxReal getRestitution() const override { return restitution; }
    void setStaticFriction(NxReal value) override;
    NxReal getStaticFriction() const override { return staticFriction; }
    void setDynamicFriction(NxReal value) override;
    NxReal getDynamicFriction() const override { return dynamicFriction; }

private:
    BulletScene& scene;
    NxMaterialIndex materialIndex;
    NxReal restitution = 0.0f;
    NxReal staticFriction = 0.5f;
    NxReal dynamicFriction = 0.5f;
};
