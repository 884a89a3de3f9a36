// Feeds arbitrary bytes to the image loader as a picture file. The first
// byte picks the file's extension, which decides the decoder DevIL runs;
// the rest is the file. The kinds are those the loader guards against
// DevIL's faults: the game's own PNG, and JPEG, BMP and TGA. An unknown
// extension, which lets DevIL go by the contents, is left out: DevIL's
// readers of the other kinds are not guarded (its ICNS reader loops for
// ever on a 64-byte file).
// Whatever DevIL makes of it, the record must be a usable RGBA picture:
// width x height x 4 readable bytes. A decoder that hangs is a finding too
// (run with -timeout).
#include <cstddef>
#include <cstdint>
#include <memory>

#include "assets/image.h"
#include "assets/imageloader.h"
#include "fuzzcheck.h"
#include "scratchfile.h"

using fuzzcheck::readAll;
using fuzzcheck::require;

namespace {

const char* const kExtensions[] = {".png", ".jpg", ".bmp", ".tga"};
const size_t kExtensionCount = sizeof(kExtensions) / sizeof(kExtensions[0]);
const int kRgba = 0x1908;

ScratchFile& scratchFor(uint8_t selector) {
    static std::unique_ptr<ScratchFile> files[kExtensionCount];
    std::unique_ptr<ScratchFile>& file = files[selector % kExtensionCount];
    if (!file) file.reset(new ScratchFile(kExtensions[selector % kExtensionCount]));
    return *file;
}

} // namespace

// DevIL 1.7.8 loses a row table on some damaged PNGs; that is DevIL's own
// leak, out of reach of the loader, and would hide every later finding.
extern "C" const char* __lsan_default_suppressions() { return "leak:libIL.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static ImageLoader loader;
    ScratchFile& file = scratchFor(data[0]);
    file.write(data + 1, size - 1);
    std::unique_ptr<Image> picture(loader.loadImage(file.path()));
    require(picture != nullptr);
    require(picture->getWidth() > 0 && picture->getHeight() > 0);
    require(picture->getFormat() == kRgba && picture->getBytesPerPixel() == 4);
    require(picture->getPixels() != nullptr);
    readAll(picture->getPixels(), static_cast<size_t>(picture->getWidth()) * picture->getHeight() * 4);
    return 0;
}
