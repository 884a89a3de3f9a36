/*
 * Stands in for the GDI font and WGL bitmap-font calls using FreeType and legacy OpenGL.
 * CreateFontA only records height and weight. SelectObject stores the font in a memory device
 * context, and wglUseFontBitmapsA loads a monospaced face from that font and compiles one glBitmap
 * display list per character. Fonts and contexts are plain heap objects that DeleteObject and
 * DeleteDC free.
 */
#include "wingdi.h"

#include <GL/gl.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdlib>
#include <string>
#include <vector>

// face is recorded but never used; only the weight picks the file and only the height sets the
// size.
struct HFONT__ {
    int height;
    int weight;
    std::string face;
};

struct HDC__ {
    // The context does not own its font; SelectObject just swaps the pointer.
    HFONT font = nullptr;
};

namespace {

const char* const kMonoFont = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
const char* const kMonoBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf";
const int kDefaultHeight = 16;

// FreeType library and face, released together on every path out.
class FaceLoader {
public:
    // Any failure leaves face null, which is the only failure signal the caller checks.
    explicit FaceLoader(const HFONT__& font) {
        if (FT_Init_FreeType(&library) != 0) return;
        // A weight of FW_BOLD (700) or more picks the bold file.
        const char* path = font.weight >= FW_BOLD ? kMonoBoldFont : kMonoFont;
        if (FT_New_Face(library, path, 0, &face) != 0) {
            face = nullptr;
            return;
        }
        // Zero gives 16 pixels. Either sign gives its absolute value, so -24 gives 24.
        int height = font.height == 0 ? kDefaultHeight : std::abs(font.height);
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(height));
    }
    ~FaceLoader() {
        // The face is released before the library that made it.
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
    FaceLoader(const FaceLoader&) = delete;
    FaceLoader& operator=(const FaceLoader&) = delete;

    FT_Face face = nullptr;

private:
    FT_Library library = nullptr;
};

// FreeType's one-bit rows run top-down; glBitmap wants them bottom-up.
std::vector<GLubyte> bottomUpRows(const FT_Bitmap& bitmap) {
    // One-bit rows round the width up to whole bytes; for example, a width of 13 needs 2 bytes.
    size_t rowBytes = (bitmap.width + 7) / 8;
    // The extra byte keeps the vector non-empty, so data() points at storage even for a glyph with
    // no rows.
    std::vector<GLubyte> rows(rowBytes * bitmap.rows + 1, 0);
    for (unsigned r = 0; r < bitmap.rows; ++r) {
        // Source rows step by pitch, which may include padding, while destination rows are packed
        // at rowBytes.
        const unsigned char* source = bitmap.buffer + static_cast<long>(r) * bitmap.pitch;
        std::copy(source, source + rowBytes, rows.begin() + (bitmap.rows - 1 - r) * rowBytes);
    }
    return rows;
}

void compileGlyph(FT_Face face, DWORD character, GLuint list) {
    // A list is compiled even when the character fails to load, so its list exists and draws
    // nothing.
    glNewList(list, GL_COMPILE);
    if (FT_Load_Char(face, character, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) == 0) {
        const FT_GlyphSlot glyph = face->glyph;
        const FT_Bitmap& bitmap = glyph->bitmap;
        std::vector<GLubyte> rows = bottomUpRows(bitmap);
        // The origin is set so that the raster position sits on the baseline. advance.x is in 1/64
        // pixel, so 640 moves the raster position 10 pixels.
        glBitmap(static_cast<GLsizei>(bitmap.width), static_cast<GLsizei>(bitmap.rows),
                 static_cast<GLfloat>(-glyph->bitmap_left),
                 static_cast<GLfloat>(static_cast<int>(bitmap.rows) - glyph->bitmap_top),
                 static_cast<GLfloat>(glyph->advance.x / 64), 0.0f, rows.data());
    }
    glEndList();
}

} // namespace

HFONT CreateFontA(int height, int, int, int, int weight, DWORD, DWORD, DWORD, DWORD, DWORD,
                  DWORD, DWORD, DWORD, LPCSTR faceName) {
    // A null face name is stored as an empty string.
    return new HFONT__{height, weight, faceName ? faceName : ""};
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    if (!dc) return nullptr;
    HFONT previous = dc->font;
    // Any object is taken as a font; there is no type check.
    dc->font = static_cast<HFONT>(object);
    return previous;
}

BOOL DeleteObject(HGDIOBJ object) {
    if (!object) return FALSE;
    // Every object is deleted as a font.
    delete static_cast<HFONT>(object);
    return TRUE;
}

HDC CreateCompatibleDC(HDC) { return new HDC__; }

BOOL DeleteDC(HDC dc) {
    if (!dc) return FALSE;
    delete dc;
    return TRUE;
}

BOOL wglUseFontBitmapsA(HDC dc, DWORD first, DWORD count, DWORD listBase) {
    if (!dc || !dc->font) return FALSE;
    FaceLoader loader(*dc->font);
    if (!loader.face) return FALSE;
    // The caller's unpack alignment is saved and restored around the loop. It is set to 1 because
    // the glyph rows are packed to single bytes.
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (DWORD i = 0; i < count; ++i) compileGlyph(loader.face, first + i, listBase + i);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    return TRUE;
}
