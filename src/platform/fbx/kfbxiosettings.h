#pragma once
// Import options. The reader has none to offer; the object exists because
// the importer is handed one.
#include "kfbxobject.h"

#define IOSROOT "IOSRoot"

class KFbxIOSettings : public KFbxObject {
public:
    static const kFbxClassId ClassId;
    static KFbxIOSettings* Create(KFbxSdkManager* manager, const char* name);

private:
    KFbxIOSettings(KFbxSdkManager* manager, const char* name);
};
