/*
 * Frees the pixel buffer an image record owns, on replacement or destruction.
 */
#include "assets/image.h"

#include <cstdlib>

Image::Image()
    : width(0), height(0), format(0), bytesPerPixel(0), pixels(nullptr), ownedPixels(nullptr) {}

Image::~Image() { std::free(ownedPixels); }

void Image::takePixels(unsigned char* buffer) {
    // Handing back the owned buffer must not free it.
    if (buffer != ownedPixels) std::free(ownedPixels);
    ownedPixels = buffer;
    pixels = buffer;
}
