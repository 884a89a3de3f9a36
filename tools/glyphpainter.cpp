/*
 * Renders characters of one font into equal cells. fitCell measures every character at falling
 * pixel sizes until the largest ink box fits within the margins, then fixes the cell size and a
 * shared baseline. paint places one glyph's grey coverage on that baseline, grows a copy into an
 * outline and blends the two into RGBA. Before fitCell succeeds, paint returns a zero-sized image.
 */
#include "glyphpainter.h"

#include "colour.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <iostream>
#include <vector>

namespace assetgen {

namespace {

const int kOutline = 3;  // outline width in pixels
const Colour kFill{1.0, 0.93, 0.55};
const Colour kEdge{0.12, 0.06, 0.02};

// Coverage in [0, 1] per pixel of a cell, row 0 on top.
class Coverage {
public:
    // A row-major grid: reads outside it return 0 and writes outside are dropped, so glyph pixels
    // beyond the cell are clipped.
    Coverage(int width, int height) : width_(width), height_(height), values_(width * height, 0.0) {}
    double at(int x, int y) const {
        return (x < 0 || y < 0 || x >= width_ || y >= height_) ? 0.0 : values_[y * width_ + x];
    }
    void set(int x, int y, double v) {
        if (x >= 0 && y >= 0 && x < width_ && y < height_)
            values_[y * width_ + x] = v;
    }
    // The coverage grown by `radius` pixels, with a soft rim one pixel wide.
    Coverage grown(int radius) const {
        Coverage out(width_, height_);
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                out.set(x, y, grownAt(x, y, radius));
        return out;
    }

private:
    double grownAt(int x, int y, int radius) const {
        double best = 0.0;
        for (int dy = -radius - 1; dy <= radius + 1; ++dy)
            for (int dx = -radius - 1; dx <= radius + 1; ++dx) {
                // A pixel counts fully up to radius + 0.5 from the source pixel and fades to
                // nothing one pixel further. With radius 3, a pixel 2.5 away counts fully, 3 away
                // counts half, and 3.5 away not at all. The window reaches radius + 1 to take in
                // that rim.
                double weight = std::clamp(radius + 0.5 - std::sqrt(double(dx * dx + dy * dy)), 0.0, 1.0);
                best = std::max(best, at(x + dx, y + dy) * weight);
            }
        return best;
    }
    int width_, height_;
    std::vector<double> values_;
};

} // namespace

GlyphPainter::GlyphPainter(const std::string& fontPath) {
    // On failure the handles stay null, so ok() is false and the destructor frees nothing.
    if (FT_Init_FreeType(&library_) != 0) {
        library_ = nullptr;
        std::cout << "asset_generator: cannot start FreeType for " << fontPath << std::endl;
        return;
    }
    if (FT_New_Face(library_, fontPath.c_str(), 0, &face_) != 0) {
        face_ = nullptr;
        std::cout << "asset_generator: cannot open font " << fontPath << std::endl;
    }
}

// The face belongs to the library, so it is released first.
GlyphPainter::~GlyphPainter() {
    if (face_)
        FT_Done_Face(face_);
    if (library_)
        FT_Done_FreeType(library_);
}

bool GlyphPainter::measure(char character, InkBox& box) const {
    if (FT_Load_Char(face_, static_cast<unsigned char>(character), FT_LOAD_RENDER) != 0)
        return false;
    const FT_GlyphSlot slot = face_->glyph;
    box.width = static_cast<int>(slot->bitmap.width);
    // bitmap_top counts the rows above the baseline; the bitmap's remaining rows lie below it.
    box.above = slot->bitmap_top;
    box.below = static_cast<int>(slot->bitmap.rows) - slot->bitmap_top;
    return true;
}

bool GlyphPainter::fitCell(const std::string& characters, int width, int height) {
    if (!ok())
        return false;
    // The outline plus one pixel on every side.
    const int margin = kOutline + 1;
    // Starts at twice the cell height and stops before 5; a character that fails to load ends the
    // search at once.
    for (int pixelSize = height * 2; pixelSize > 4; --pixelSize) {
        FT_Set_Pixel_Sizes(face_, 0, pixelSize);
        int widest = 0, above = 0, below = 0;
        for (char c : characters) {
            InkBox box;
            if (!measure(c, box))
                return false;
            widest = std::max(widest, box.width);
            above = std::max(above, box.above);
            below = std::max(below, box.below);
        }
        if (widest + 2 * margin <= width && above + below + 2 * margin <= height) {
            cellWidth_ = width;
            cellHeight_ = height;
            // Centres the tallest ascent plus the deepest descent: a 40-row cell with above 25 and
            // below 7 puts the baseline at row 4 + 25 = 29.
            baseline_ = (height - above - below) / 2 + above;
            return true;
        }
    }
    return false;
}

RgbaImage GlyphPainter::paint(char character) const {
    RgbaImage image(cellWidth_, cellHeight_);
    if (!ok() || FT_Load_Char(face_, static_cast<unsigned char>(character), FT_LOAD_RENDER) != 0)
        return image;
    const FT_Bitmap& bitmap = face_->glyph->bitmap;
    // Centred horizontally; placed vertically so the bitmap's top sits bitmap_top rows above the
    // baseline.
    const int left = (cellWidth_ - static_cast<int>(bitmap.width)) / 2;
    const int top = baseline_ - face_->glyph->bitmap_top;
    Coverage fill(cellWidth_, cellHeight_);
    for (unsigned row = 0; row < bitmap.rows; ++row)
        for (unsigned col = 0; col < bitmap.width; ++col)
            fill.set(left + col, top + row, bitmap.buffer[row * bitmap.pitch + col] / 255.0);
    const Coverage edge = fill.grown(kOutline);
    for (int y = 0; y < cellHeight_; ++y)
        for (int x = 0; x < cellWidth_; ++x) {
            // The fill laid over its outline.
            double f = fill.at(x, y), e = edge.at(x, y) * (1.0 - f);
            double alpha = f + e;
            if (alpha > 0.0)
                image.setPixel(x, y, (kFill * (f / alpha) + kEdge * (e / alpha)).toRgba(alpha));
        }
    return image;
}

} // namespace assetgen
