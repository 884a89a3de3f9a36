/*
 * Creates textures owned by a manager; without a manager nothing is made and null is returned.
 */
#include "kfbxtexture.h"

#include "kfbxsdkmanager.h"

const kFbxClassId KFbxTexture::ClassId("KFbxTexture", &KFbxObject::ClassId);

KFbxTexture::KFbxTexture(KFbxSdkManager* manager, const char* name)
    : KFbxObject(manager, name, ClassId) {}

KFbxTexture* KFbxTexture::Create(KFbxSdkManager* manager, const char* name) {
    if (manager == nullptr) return nullptr;
    return manager->Adopt(new KFbxTexture(manager, name));
}
