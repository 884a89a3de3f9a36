#pragma once
// RGBA pictures made in memory, as the image loader delivers them.
#include <GL/glew.h>

#include <cstdlib>
#include <cstring>

#include "assets/image.h"

// A picture of width x height pixels; texel(index, rgba) fills each pixel.
template <typename Texel>
Image* rgbaPicture(int width, int height, Texel texel) {
    int count = width * height;
    unsigned char* pixels = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(count) * 4));
    for (int i = 0; i < count; ++i) texel(i, pixels + 4 * i);
    Image* picture = new Image();
    picture->setWidth(width);
    picture->setHeight(height);
    picture->setFormat(GL_RGBA);
    picture->setBytesPerPixel(4);
    picture->takePixels(pixels);
    return picture;
}
