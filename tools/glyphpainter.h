#pragma once

#include "rgbaimage.h"

#include <string>

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;

namespace assetgen {

// Draws single characters of a TrueType font through FreeType into cells of
// a fixed size: a light glyph with a dark outline, both opaque, on a fully
// transparent background. All characters share one size and one baseline.
class GlyphPainter {
public:
    explicit GlyphPainter(const std::string& fontPath);
    ~GlyphPainter();
    GlyphPainter(const GlyphPainter&) = delete;
    GlyphPainter& operator=(const GlyphPainter&) = delete;

    // False when the font could not be opened; a line naming the file was printed.
    bool ok() const { return face_ != nullptr; }

    // Picks the largest pixel size at which every character of `characters`
    // fits a cell of width x height, outline included. False if none does.
    bool fitCell(const std::string& characters, int width, int height);

    // The character upright in its cell (row 0 is the top).
    RgbaImage paint(char character) const;

private:
    struct InkBox {
        int width = 0, above = 0, below = 0;
    };
    bool measure(char character, InkBox& box) const;

    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    int cellWidth_ = 0;
    int cellHeight_ = 0;
    int baseline_ = 0;  // cell row on which the glyphs stand
};

} // namespace assetgen
