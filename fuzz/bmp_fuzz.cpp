// Feeds arbitrary bytes to the BMP reader as a file: the whole load, the raw
// block with its conversions at the file's size and at sizes around it, and
// the 32 x 32 tile. Every block handed out must be as large as its size says.
#include <climits>
#include <cstddef>
#include <cstdint>

#include "assets/bitmapreader.h"
#include "fuzzcheck.h"
#include "scratchfile.h"

using fuzzcheck::readAll;
using fuzzcheck::require;

namespace {

int plusOne(int value) { return value < INT_MAX ? value + 1 : value; }

size_t rgbaBytes(int width, int height) { return static_cast<size_t>(width) * height * 4; }

void checkLoad(BitmapReader& reader, const char* path, float alpha) {
    if (reader.load(path, alpha)) {
        require(reader.width >= 0 && reader.height >= 0);
        require(reader.image != nullptr || rgbaBytes(reader.width, reader.height) == 0);
        readAll(reader.image, rgbaBytes(reader.width, reader.height));
    } else {
        require(reader.image == nullptr);
    }
}

// Converts the raw block at the file's own size, at a smaller one and at
// sizes just past it (which must be refused rather than read).
void checkRawConversions(BitmapReader& reader, const unsigned char* raw) {
    const int width = reader.width;
    const int height = reader.height;
    const int sizes[][2] = {{width, height}, {width / 2, height / 3}, {plusOne(width), height},
                            {width, plusOne(height)}, {0, height}, {width, 0}, {-1, 1}};
    for (const auto& size : sizes) {
        for (int bits : {8, 24}) {
            unsigned char* block = bits == 8 ? reader.convertRaw8(raw, size[0], size[1])
                                             : reader.convertRaw24(raw, size[0], size[1]);
            if (!block) continue;
            require(size[0] >= 0 && size[1] >= 0);
            readAll(block, rgbaBytes(size[0], size[1]));
            delete[] block;
        }
    }
}

void checkRaw(BitmapReader& reader, const char* path) {
    unsigned char* raw = reader.loadRaw(path);
    if (!raw) return;
    require(reader.dataSize >= 0);
    readAll(raw, static_cast<size_t>(reader.dataSize));
    checkRawConversions(reader, raw);
    delete[] raw;
}

void checkTile(BitmapReader& reader, const char* path) {
    if (!reader.loadTile(path, 0)) return;
    require(reader.width == 32 && reader.height == 32 && reader.image != nullptr);
    readAll(reader.image, rgbaBytes(32, 32));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ScratchFile file(".bmp");
    file.write(data, size);
    BitmapReader reader;
    checkLoad(reader, file.path(), size % 2 ? 0.5f : 1.0f);
    checkRaw(reader, file.path());
    checkTile(reader, file.path());
    return 0;
}
