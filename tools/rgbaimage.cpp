/*
 * Keeps pixels as four bytes in row-major order at (y * width + x) * 4; pixel and setPixel check
 * no bounds, so coordinates must lie inside the picture.
 */
#include "rgbaimage.h"

#include <algorithm>

namespace assetgen {

RgbaImage::RgbaImage(int width, int height, Rgba fill)
    : width_(width), height_(height), bytes_(static_cast<size_t>(width) * height * 4) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            setPixel(x, y, fill);
}

Rgba RgbaImage::pixel(int x, int y) const {
    const uint8_t* p = &bytes_[(static_cast<size_t>(y) * width_ + x) * 4];
    return Rgba{p[0], p[1], p[2], p[3]};
}

void RgbaImage::setPixel(int x, int y, Rgba colour) {
    uint8_t* p = &bytes_[(static_cast<size_t>(y) * width_ + x) * 4];
    p[0] = colour.r;
    p[1] = colour.g;
    p[2] = colour.b;
    p[3] = colour.a;
}

void RgbaImage::flipVertically() {
    const size_t rowBytes = static_cast<size_t>(width_) * 4;
    // Swaps rows pairwise from the outside in until they meet; an odd height leaves the middle row
    // in place, e.g. height 5 swaps rows 0 and 4, then 1 and 3.
    for (int top = 0, bottom = height_ - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(bytes_.begin() + top * rowBytes, bytes_.begin() + (top + 1) * rowBytes,
                         bytes_.begin() + bottom * rowBytes);
}

} // namespace assetgen
