#pragma once
// Reads an FBX file of version 6.0 or later (6.x and 7.x layouts), binary of
// either byte order or text, into a scene. Initialize reads the file and
// recognises its form; Import builds the scene. A file that cannot be read,
// is truncated, is malformed or is older than 6.0 makes one of them return
// false.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fbxbuffer.h"
#include "kfbxobject.h"

class KFbxIOSettings;
class KFbxScene;

class KFbxImporter : public KFbxObject {
public:
    static const kFbxClassId ClassId;
    static KFbxImporter* Create(KFbxSdkManager* manager, const char* name);

    // Reads the file. The format argument is accepted for every value; the
    // form is always recognised from the file itself. Settings may be null.
    bool Initialize(const char* fileName, int fileFormat = -1, KFbxIOSettings* settings = nullptr);
    // The same for a file already in memory (the bytes are copied).
    bool InitializeFromMemory(const void* bytes, size_t size);
    // Replaces the scene's contents with the file's scene. On failure the
    // scene is left empty; running out of memory is such a failure. The
    // import always completes before it returns.
    bool Import(KFbxScene* scene, bool nonBlocking = false);

    const char* GetFileName() const { return fileName.c_str(); }
    // Why the last Initialize or Import failed.
    const char* GetLastErrorString() const { return lastError.c_str(); }

private:
    enum Form { Unknown, Binary, Text };

    KFbxImporter(KFbxSdkManager* manager, const char* name);
    bool fail(const std::string& reason);
    bool recogniseForm();
    bool importInto(KFbxScene* scene);
    bool parse(class FbxRecord& file, class FbxImportBudget& budget);

    std::string fileName;
    FbxBuffer<uint8_t> contents;
    Form form;
    std::string lastError;
};
