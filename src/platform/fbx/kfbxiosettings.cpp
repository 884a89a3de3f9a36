/*
 * Creates import-settings objects owned by the manager through Adopt; a null manager gives null,
 * and nothing is allocated.
 */
#include "kfbxiosettings.h"

#include "kfbxsdkmanager.h"

const kFbxClassId KFbxIOSettings::ClassId("KFbxIOSettings", &KFbxObject::ClassId);

KFbxIOSettings::KFbxIOSettings(KFbxSdkManager* manager, const char* name)
    : KFbxObject(manager, name, ClassId) {}

KFbxIOSettings* KFbxIOSettings::Create(KFbxSdkManager* manager, const char* name) {
    if (manager == nullptr) return nullptr;
    return manager->Adopt(new KFbxIOSettings(manager, name));
}
