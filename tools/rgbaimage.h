#pragma once

#include <cstdint>
#include <vector>

namespace assetgen {

// One pixel of 8-bit red, green, blue and alpha.
struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

// An 8-bit RGBA picture. Row 0 is the first row stored in the file, which
// is the row the game's image loader hands to GL first (texture row t = 0).
class RgbaImage {
public:
    RgbaImage(int width, int height, Rgba fill = Rgba());

    int width() const { return width_; }
    int height() const { return height_; }

    Rgba pixel(int x, int y) const;
    void setPixel(int x, int y, Rgba colour);

    // Turns the picture upside down: for quads that show row 0 along their
    // bottom edge, as the on-screen digits do.
    void flipVertically();

    // Rows one after another, four bytes per pixel.
    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    int width_;
    int height_;
    std::vector<uint8_t> bytes_;
};

} // namespace assetgen
