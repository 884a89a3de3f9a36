#pragma once
// A surface material. Textures hang on its properties, the diffuse ones on
// "DiffuseColor".
#include "kfbxobject.h"

class KFbxSurfaceMaterial : public KFbxObject {
public:
    static const kFbxClassId ClassId;
    static const char* sDiffuse;
    static KFbxSurfaceMaterial* Create(KFbxSdkManager* manager, const char* name);

private:
    KFbxSurfaceMaterial(KFbxSdkManager* manager, const char* name);
};
