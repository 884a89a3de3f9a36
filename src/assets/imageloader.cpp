#include "assets/imageloader.h"

#include <IL/il.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "assets/image.h"
#include "assets/workingfoldernotice.h"

namespace {
const int kRgbaBytes = 4;
const unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// The largest block DevIL may take, the pixels of a 4096 x 4096 RGBA
// picture (the game's largest is 512 x 512). DevIL allocates the size a
// file's header claims before it reads a pixel and then decodes every
// claimed pixel from the little data there is: without a bound a damaged
// 32-byte TGA costs gigabytes and a minute, and a 256 MiB bound still left
// 24 bytes costing seconds.
const size_t kLargestBlock = size_t(4096) * 4096 * kRgbaBytes;

// Set when DevIL was refused a block: it may then still report the load as
// done, with the claimed size and no pixels.
bool blockRefused = false;

// Whether the bytes the bound picture claims stay within the bound, worked
// out without wrapping: DevIL multiplies width, height, depth and pixel
// size in 32 bits, so a BMP claiming 16777219 x 256 pixels got a block of
// 2304 bytes and its rows were read past it.
bool boundPictureFits() {
    uint64_t bytes = 1;
    for (ILenum field : {IL_IMAGE_WIDTH, IL_IMAGE_HEIGHT, IL_IMAGE_DEPTH, IL_IMAGE_BPP, IL_IMAGE_BPC}) {
        bytes *= static_cast<uint32_t>(ilGetInteger(field));
        if (bytes > kLargestBlock) return false;
    }
    return true;
}

// DevIL gets no block beyond the bound, and none at all while the picture it
// is making claims more: the block it asks for may be the wrapped size.
void* ILAPIENTRY boundedAlloc(const ILsizei size) {
    if (size > kLargestBlock || !boundPictureFits()) {
        blockRefused = true;
        return nullptr;
    }
    return std::malloc(size);
}

void ILAPIENTRY releaseBlock(const void* block) { std::free(const_cast<void*>(block)); }

uint32_t bigEndian32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | static_cast<uint32_t>(p[3]);
}

// Skips count bytes; false when the file ends before them. Seeking past the
// end succeeds, so the last of them is read.
bool skipWithin(std::FILE* file, long count) {
    unsigned char last;
    return count == 0 ||
           (std::fseek(file, count - 1, SEEK_CUR) == 0 && std::fread(&last, 1, 1, file) == 1);
}

// DevIL's PNG reader loops for ever on a file cut off inside a chunk, so a
// PNG must hold every chunk it starts, up to its end chunk. The file is
// read from just after the signature.
bool pngChunksComplete(std::FILE* file) {
    unsigned char head[8];
    while (std::fread(head, 1, 8, file) == 8) {
        uint32_t length = bigEndian32(head);
        if (length > 0x7FFFFFFFu || !skipWithin(file, static_cast<long>(length) + 4)) return false;
        if (std::memcmp(head + 4, "IEND", 4) == 0) return true;
    }
    return false;
}

// The next marker code of a JPEG, found the way libjpeg finds it: bytes up
// to an 0xFF are skipped, and so are fill bytes 0xFF; 0xFF 0x00 is a byte
// of image data. EOF at the end of the file.
int nextJpegMarker(std::FILE* file) {
    int c;
    do {
        do c = std::fgetc(file);
        while (c != EOF && c != 0xFF);
        do c = std::fgetc(file);
        while (c == 0xFF);
    } while (c == 0);
    return c;
}

// Start and end of image, the restart markers and TEM carry no length.
bool jpegMarkerStandsAlone(int marker) { return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD9); }

// DevIL's JPEG reader loops for ever when it is to skip a segment that runs
// past the end of the file, so every segment a JPEG declares must lie
// within it (a JPEG cut off elsewhere merely fails). The file is read from
// just after the start-of-image marker, up to the end-of-image marker.
bool jpegSegmentsFit(std::FILE* file) {
    const int endOfImage = 0xD9;
    for (int marker = nextJpegMarker(file); marker != EOF && marker != endOfImage;
         marker = nextJpegMarker(file)) {
        if (jpegMarkerStandsAlone(marker)) continue;
        int high = std::fgetc(file);
        int low = std::fgetc(file);
        if (low == EOF) return true; // a length cut off stops the reader
        long length = high << 8 | low;
        if (length > 2 && !skipWithin(file, length - 2)) return false;
    }
    return true;
}

// Files DevIL would read for ever are refused before it sees them. Files of
// other kinds pass, and so does a missing file, which DevIL reports itself.
bool devilFinishesReading(const char* path) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return true;
    unsigned char head[8];
    size_t got = std::fread(head, 1, 8, file);
    bool finishes = true;
    if (got == 8 && std::memcmp(head, kPngSignature, 8) == 0)
        finishes = pngChunksComplete(file);
    else if (got >= 2 && head[0] == 0xFF && head[1] == 0xD8)
        finishes = std::fseek(file, 2, SEEK_SET) == 0 && jpegSegmentsFit(file);
    else if (got >= 4 && std::memcmp(head, "GIF8", 4) == 0)
        finishes = false;  // DevIL's GIF decoder writes past its buffers on damaged files
    std::fclose(file);
    return finishes;
}

// Colour channels of DevIL's pixel formats; 0 for one the loader does not know.
int channelsOf(ILint format) {
    switch (format) {
    case IL_COLOUR_INDEX:
    case IL_ALPHA:
    case IL_LUMINANCE:
        return 1;
    case IL_LUMINANCE_ALPHA:
        return 2;
    case IL_RGB:
    case IL_BGR:
        return 3;
    case IL_RGBA:
    case IL_BGRA:
        return 4;
    default:
        return 0;
    }
}

// DevIL reports some cut-off files as loaded with the picture half made: a
// 16-bit TGA cut short stays 2 bytes a pixel under a 3-byte format, and the
// conversion then reads past its pixels. The bound picture must have its
// pixels, as many bytes a pixel as its format's channels take, and as many
// bytes as its size needs.
bool boundImageIsWhole() {
    int64_t bytesPerPixel = ilGetInteger(IL_IMAGE_BPP);
    int64_t pixels = static_cast<int64_t>(ilGetInteger(IL_IMAGE_WIDTH)) * ilGetInteger(IL_IMAGE_HEIGHT) *
                     ilGetInteger(IL_IMAGE_DEPTH);
    return ilGetData() != nullptr &&
           bytesPerPixel == channelsOf(ilGetInteger(IL_IMAGE_FORMAT)) * ilGetInteger(IL_IMAGE_BPC) &&
           pixels * bytesPerPixel == ilGetInteger(IL_IMAGE_SIZE_OF_DATA);
}

// The stand-in for a picture that could not be loaded: one opaque white
// pixel, which leaves a lit surface its own colour.
void makePlaceholder(Image* picture) {
    unsigned char* white = static_cast<unsigned char*>(std::malloc(kRgbaBytes));
    int side = white ? 1 : 0;
    if (white) std::memset(white, 0xFF, kRgbaBytes);
    picture->setWidth(side);
    picture->setHeight(side);
    picture->setFormat(IL_RGBA);
    picture->setBytesPerPixel(kRgbaBytes);
    picture->takePixels(white);
}
} // namespace

ImageLoader::ImageLoader() : imageName(0) {
    ilInit();
    ilSetMemory(boundedAlloc, releaseBlock);
}

Image* ImageLoader::loadImage(const char* path) {
    Image* picture = new Image();
    ilGenImages(1, &imageName);
    ilBindImage(imageName);
    blockRefused = false;
    bool loaded = devilFinishesReading(path) && ilLoadImage(path) && !blockRefused &&
                  boundImageIsWhole() && ilConvertImage(IL_RGBA, IL_UNSIGNED_BYTE) && !blockRefused &&
                  copyBoundImage(picture);
    ilDeleteImages(1, &imageName);
    if (!loaded) {
        std::printf("Image could not be loaded: %s\n", path);
        WorkingFolderNotice::fileUnopened(path);
        makePlaceholder(picture);
    }
    return picture;
}

// Copies the bound, converted picture into the record; false when DevIL
// reports no usable size or the pixel buffer cannot be had.
bool ImageLoader::copyBoundImage(Image* picture) {
    ILint height = ilGetInteger(IL_IMAGE_HEIGHT);
    ILint width = ilGetInteger(IL_IMAGE_WIDTH);
    ILint format = ilGetInteger(IL_IMAGE_FORMAT);
    ILint bytesPerPixel = ilGetInteger(IL_IMAGE_BPP);
    if (width <= 0 || height <= 0 || format != IL_RGBA || bytesPerPixel != kRgbaBytes) return false;
    uint64_t size = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * kRgbaBytes;
    if (size > kLargestBlock) return false;
    unsigned char* buffer = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(size)));
    if (!buffer) return false;
    if (!ilCopyPixels(0, 0, 0, width, height, 1, format, IL_UNSIGNED_BYTE, buffer)) {
        std::free(buffer);
        return false;
    }
    picture->setHeight(height);
    picture->setWidth(width);
    picture->setFormat(format);
    picture->setBytesPerPixel(bytesPerPixel);
    picture->takePixels(buffer);
    return true;
}
