/*
 * Each setter stores the new value, then passes the material's index to the scene so the bodies
 * using it take the change.
 */
#include "bulletmaterial.h"

#include "bulletscene.h"

void BulletMaterial::setRestitution(NxReal value) {
    restitution = value;
    scene.materialChanged(materialIndex);
}

void BulletMaterial::setStaticFriction(NxReal value) {
    staticFriction = value;
    scene.materialChanged(materialIndex);
}

void BulletMaterial::setDynamicFriction(NxReal value) {
    dynamicFriction = value;
    scene.materialChanged(materialIndex);
}
