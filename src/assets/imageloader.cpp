#include "assets/imageloader.h"

#include <IL/il.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "assets/image.h"

namespace {
const int kRgbaBytes = 4;
const unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

uint32_t bigEndian32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | static_cast<uint32_t>(p[3]);
}

// DevIL's PNG reader loops for ever on a file cut off inside a chunk, so a
// PNG must hold every chunk it starts, up to its end chunk, before DevIL
// sees it. Files of other kinds pass.
bool pngChunksComplete(const char* path) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return true; // DevIL reports the missing file itself
    unsigned char head[8];
    bool complete = true;
    if (std::fread(head, 1, 8, file) == 8 && std::memcmp(head, kPngSignature, 8) == 0) {
        complete = false;
        while (std::fread(head, 1, 8, file) == 8) {
            uint32_t length = bigEndian32(head);
            if (length > 0x7FFFFFFFu) break;
            // Data and checksum; seeking past the end succeeds, so read the last byte.
            unsigned char last;
            if (std::fseek(file, static_cast<long>(length) + 3, SEEK_CUR) != 0 ||
                std::fread(&last, 1, 1, file) != 1)
                break;
            if (std::memcmp(head + 4, "IEND", 4) == 0) {
                complete = true;
                break;
            }
        }
    }
    std::fclose(file);
    return complete;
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

ImageLoader::ImageLoader() : imageName(0) { ilInit(); }

Image* ImageLoader::loadImage(const char* path) {
    Image* picture = new Image();
    ilGenImages(1, &imageName);
    ilBindImage(imageName);
    bool loaded = pngChunksComplete(path) && ilLoadImage(path) &&
                  ilConvertImage(IL_RGBA, IL_UNSIGNED_BYTE) && copyBoundImage(picture);
    ilDeleteImages(1, &imageName);
    if (!loaded) {
        std::printf("Image could not be loaded: %s\n", path);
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
    if (size > SIZE_MAX) return false;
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
