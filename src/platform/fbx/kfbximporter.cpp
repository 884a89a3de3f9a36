#include "kfbximporter.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "fbxbinaryparser.h"
#include "fbxrecord.h"
#include "fbxscenebuilder.h"
#include "fbxtextparser.h"
#include "kfbxscene.h"
#include "kfbxsdkmanager.h"

namespace {

// Reads a regular file in one go; anything else (a folder, a missing file)
// is refused.
bool readWholeFile(const char* path, FbxBuffer<uint8_t>& out) {
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return false;
    struct stat info;
    bool regular = fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode);
    if (regular) {
        out.resize(static_cast<size_t>(info.st_size));
        regular = std::fread(out.data(), 1, out.size(), file) == out.size();
    }
    std::fclose(file);
    return regular;
}

} // namespace

const kFbxClassId KFbxImporter::ClassId("KFbxImporter", &KFbxObject::ClassId);

KFbxImporter::KFbxImporter(KFbxSdkManager* manager, const char* name)
    : KFbxObject(manager, name, ClassId), form(Unknown) {}

KFbxImporter* KFbxImporter::Create(KFbxSdkManager* manager, const char* name) {
    if (manager == nullptr) return nullptr;
    return manager->Adopt(new KFbxImporter(manager, name));
}

bool KFbxImporter::fail(const std::string& reason) {
    lastError = reason;
    return false;
}

bool KFbxImporter::Initialize(const char* path, int /*fileFormat*/, KFbxIOSettings* /*settings*/) {
    form = Unknown;
    contents.clear();
    fileName = path ? path : "";
    if (path == nullptr || !readWholeFile(path, contents)) return fail("cannot read " + fileName);
    return recogniseForm();
}

bool KFbxImporter::InitializeFromMemory(const void* bytes, size_t size) {
    fileName.clear();
    const uint8_t* first = static_cast<const uint8_t*>(bytes);
    contents.assign(first, first + (bytes ? size : 0));
    return recogniseForm();
}

bool KFbxImporter::recogniseForm() {
    if (FbxBinaryParser::hasSignature(contents.data(), contents.size()))
        form = Binary;
    else if (FbxTextParser::looksLikeText(reinterpret_cast<const char*>(contents.data()), contents.size()))
        form = Text;
    else
        form = Unknown;
    if (form == Unknown) return fail("not an FBX file: " + fileName);
    lastError.clear();
    return true;
}

bool KFbxImporter::parse(FbxRecord& file) {
    if (form == Binary) {
        // An older binary file is refused before its records are read.
        const uint32_t version = FbxBinaryParser::versionOf(contents.data(), contents.size());
        if (version != 0 && version < FbxSceneBuilder::kFirstVersion) return fail(FbxSceneBuilder::tooOld(version));
        FbxBinaryParser parser;
        parser.setFilter(FbxSceneBuilder::wantsRecord);
        return parser.parse(contents.data(), contents.size(), file) || fail(parser.error());
    }
    FbxTextParser parser;
    parser.setFilter(FbxSceneBuilder::wantsRecord);
    if (!parser.parse(reinterpret_cast<const char*>(contents.data()), contents.size(), file))
        return fail(parser.error());
    return true;
}

bool KFbxImporter::Import(KFbxScene* scene, bool /*nonBlocking*/) {
    if (scene == nullptr) return fail("no scene to import into");
    scene->Clear();
    if (form == Unknown) return fail("importer not initialised with an FBX file");
    FbxRecord file;
    if (!parse(file)) return false;
    FbxSceneBuilder builder(scene);
    if (!builder.build(file)) {
        scene->Clear();
        return fail(builder.error());
    }
    return true;
}
