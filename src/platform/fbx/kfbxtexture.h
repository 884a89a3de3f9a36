#pragma once
// A texture: the image file it uses, as the exporting tool recorded it.
#include <string>

#include "kfbxobject.h"

class KFbxTexture : public KFbxObject {
public:
    static const kFbxClassId ClassId;
    static KFbxTexture* Create(KFbxSdkManager* manager, const char* name);

    const char* GetRelativeFileName() const { return relativeFileName.c_str(); }
    const char* GetFileName() const { return fileName.c_str(); }
    void SetRelativeFileName(const char* name) { relativeFileName = name ? name : ""; }
    void SetFileName(const char* name) { fileName = name ? name : ""; }

private:
    KFbxTexture(KFbxSdkManager* manager, const char* name);

    std::string relativeFileName;
    std::string fileName;
};
