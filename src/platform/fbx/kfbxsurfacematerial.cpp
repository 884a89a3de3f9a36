#include "kfbxsurfacematerial.h"

#include "kfbxsdkmanager.h"

const kFbxClassId KFbxSurfaceMaterial::ClassId("KFbxSurfaceMaterial", &KFbxObject::ClassId);
const char* KFbxSurfaceMaterial::sDiffuse = "DiffuseColor";

namespace {

// Every material read from a file is a Lambert or Phong surface and has
// these properties, whether or not the file lists their values.
const char* const kStandardProperties[] = {
    "ShadingModel",      "EmissiveColor",    "EmissiveFactor",     "AmbientColor",
    "AmbientFactor",     "DiffuseColor",     "DiffuseFactor",      "Bump",
    "NormalMap",         "BumpFactor",       "TransparentColor",   "TransparencyFactor",
    "DisplacementColor", "DisplacementFactor", "SpecularColor",    "SpecularFactor",
    "ShininessExponent", "ReflectionColor",  "ReflectionFactor"};

} // namespace

KFbxSurfaceMaterial::KFbxSurfaceMaterial(KFbxSdkManager* manager, const char* name)
    : KFbxObject(manager, name, ClassId) {
    SetStandardProperties(kStandardProperties, sizeof(kStandardProperties) / sizeof(kStandardProperties[0]));
}

KFbxSurfaceMaterial* KFbxSurfaceMaterial::Create(KFbxSdkManager* manager, const char* name) {
    if (manager == nullptr) return nullptr;
    return manager->Adopt(new KFbxSurfaceMaterial(manager, name));
}
