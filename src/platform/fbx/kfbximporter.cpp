/*
 * Loads an FBX file into memory and turns it into a scene in two steps. Initialize or
 * InitializeFromMemory fills contents and recognises the form from the bytes, checking for the
 * binary signature before text. Import then resets the scene's budget, parses only the records the
 * scene builder wants and hands the record tree to the builder. Every failure goes through fail,
 * which keeps the reason and returns false. Import refuses to run while the form is Unknown.
 */
#include "kfbximporter.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

#include "fbxbinaryparser.h"
#include "fbxrecord.h"
#include "fbxscenebuilder.h"
#include "fbxtextparser.h"
#include "fbxworkerpool.h"
#include "kfbxscene.h"
#include "kfbxsdkmanager.h"

namespace {

// A large file is read in slices side by side: the copy out of the system's
// file cache takes most of the time a read takes, and on one thread it runs
// at one core's copying speed.
const size_t kReadSlice = size_t(1) << 20;

// Reads [first, end) of the file at those places in `out`.
bool readRange(int fd, uint8_t* out, size_t first, size_t end) {
    while (first < end) {
        // pread reads at an absolute offset without moving a shared file position, so slices on
        // several threads can read the same descriptor; a result of 0 means the file ended early.
        const ssize_t got = pread(fd, out + first, end - first, static_cast<off_t>(first));
        if (got <= 0) {
            if (got < 0 && errno == EINTR) continue;
            return false;
        }
        first += static_cast<size_t>(got);
    }
    return true;
}

bool readInSlices(int fd, uint8_t* out, size_t size) {
    std::atomic<bool> sound(true);
    // Example: a 10 MiB file on 8 slice threads is read as 10 slices of 1 MiB; once a slice fails,
    // the others skip their reads.
    FbxWorkerPool::instance().runSlices(size, kReadSlice, [&](size_t first, size_t end) {
        if (sound && !readRange(fd, out, first, end)) sound = false;
    });
    return sound;
}

// Reads a regular file in one go; anything else (a folder, a missing file)
// is refused, and so is a file larger than any import may build. Returns
// why it was refused, or "" once it is read.
std::string readWholeFile(const std::string& path, FbxBuffer<uint8_t>& out) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return "cannot read " + path;
    struct stat info;
    std::string problem;
    // fstat on the open descriptor checks the file that will be read and refuses anything that is
    // not a regular file.
    if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) {
        problem = "cannot read " + path;
    } else if (static_cast<uint64_t>(info.st_size) > FbxImportBudget::kCapBytes) {
        problem = "file too large to be read: " + path;
    } else {
        try {
            // resize may throw bad_alloc for a size under the cap but beyond free memory; the
            // catch below turns it into a reason.
            out.resize(static_cast<size_t>(info.st_size));
            if (!readInSlices(fileno(file), out.data(), out.size())) problem = "cannot read " + path;
        } catch (const std::bad_alloc&) {
            problem = "not enough memory to read the file";
        }
    }
    std::fclose(file);
    return problem;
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
    contents = FbxBuffer<uint8_t>();
    fileName = path ? path : "";
    const std::string problem = path ? readWholeFile(fileName, contents) : "cannot read " + fileName;
    if (!problem.empty()) {
        contents = FbxBuffer<uint8_t>();
        return fail(problem);
    }
    return recogniseForm();
}

bool KFbxImporter::InitializeFromMemory(const void* bytes, size_t size) {
    form = Unknown;
    fileName.clear();
    const uint8_t* first = static_cast<const uint8_t*>(bytes);
    try {
        // A null pointer is read as zero bytes, whatever size is given.
        contents.assign(first, first + (bytes ? size : 0));
    } catch (const std::bad_alloc&) {
        contents = FbxBuffer<uint8_t>();
        return fail("not enough memory to read the file");
    }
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

bool KFbxImporter::parse(FbxRecord& file, FbxImportBudget& budget) {
    if (form == Binary) {
        // An older binary file is refused before its records are read.
        const uint32_t version = FbxBinaryParser::versionOf(contents.data(), contents.size());
        // A version of 0 is not refused here and is left to the parser.
        if (version != 0 && version < FbxSceneBuilder::kFirstVersion) return fail(FbxSceneBuilder::tooOld(version));
        FbxBinaryParser parser;
        parser.setFilter(FbxSceneBuilder::wantsRecord);
        parser.setBudget(&budget);
        // fail returns false, so a failed parse both records the parser's error and makes parse
        // return false.
        return parser.parse(contents.data(), contents.size(), file) || fail(parser.error());
    }
    FbxTextParser parser;
    parser.setFilter(FbxSceneBuilder::wantsRecord);
    parser.setBudget(&budget);
    if (!parser.parse(reinterpret_cast<const char*>(contents.data()), contents.size(), file))
        return fail(parser.error());
    return true;
}

bool KFbxImporter::Import(KFbxScene* scene, bool /*nonBlocking*/) {
    if (scene == nullptr) return fail("no scene to import into");
    scene->Clear();
    if (form == Unknown) return fail("importer not initialised with an FBX file");
    try {
        // Only bad_alloc is caught here; the scene is cleared again on every failure, so no partly
        // built scene remains.
        if (importInto(scene)) return true;
    } catch (const std::bad_alloc&) {
        fail("not enough memory to read the file");
    }
    scene->Clear();
    return false;
}

bool KFbxImporter::importInto(KFbxScene* scene) {
    FbxImportBudget& budget = scene->GetImportBudget();
    // Each import starts a new budget sized from the file's byte count and form; the parser is
    // given the same budget, which stays on the scene.
    budget = FbxImportBudget(contents.size(), form == Text ? FbxImportBudget::Text : FbxImportBudget::Binary);
    FbxRecord file;
    if (!parse(file, budget)) return false;
    FbxSceneBuilder builder(scene);
    return builder.build(file) || fail(builder.error());
}
