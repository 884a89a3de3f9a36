/*
 * Draws the head-up display. The collected/needed counter and the frame rate are drawn as textured
 * quads, one glyph texture per digit plus kSlashGlyph, and other text is drawn through bitmap-font
 * display lists. Glyph textures come from picture files via loadDigitTextures, or from a glyph
 * sheet and a zero-glyph bitmap. glyphRecords mirrors the size, format and pixels of each uploaded
 * texture. ownsPictures tracks which pictures the Hud must free. Loading and drawing need a
 * current GL context; the destructor checks for one before touching GL.
 */
#include "render/hud.h"

#include <GL/glx.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <vector>

#include "assets/bitmapreader.h"
#include "assets/image.h"
#include "assets/imageloader.h"
#include "assets/model.h"
#include "assets/workingfoldernotice.h"
#include "render/glerror.h"
#include "render/shaderprogram.h"

namespace {

// Four bytes per pixel, for RGBA.
const int kGlyphBytes = Hud::kGlyphWidth * Hud::kGlyphHeight * 4;
// 96 lists starting at character 32 cover the character codes 32 to 127.
const int kFontListCount = 96;
const int kFirstFontCharacter = 32;
// The glyphs sit side by side, so the sheet is kGlyphCount glyphs wide.
const int kSheetWidth = Hud::kGlyphCount * Hud::kGlyphWidth;
// The frame-rate positions are 0.17 apart, slightly less than the counter's advance.
const double kGlyphAdvance = 0.18;
const double kFpsHundreds = 1.35;
const double kFpsTens = 1.52;
const double kFpsOnes = 1.69;
// Counts are limited to two digits.
const int kLargestCount = 99;

const char* const kDigitFiles[9] = {
    "../Texturen/eins.png",  "../Texturen/zwei.png",   "../Texturen/drei.png",
    "../Texturen/vier.png",  "../Texturen/fuenf.png",  "../Texturen/sechs.png",
    "../Texturen/sieben.png", "../Texturen/acht.png",  "../Texturen/neun.png",
};
const char* const kSlashFile = "../Texturen/slash.png";
const char* const kNullGlyphFile = "../Texturen/null.bmp";

// Two triangles share vertices 1 and 2 to form the quad: 0 and 1 are the bottom corners, 2 and 3
// the top corners.
const GLuint kQuadIndices[6] = {0, 1, 2, 2, 1, 3};

// A glyph whose picture is missing: transparent, so nothing shows.
unsigned char* blankGlyph() {
    // A single zeroed buffer is shared by every blank glyph and lives for the whole process.
    static unsigned char pixels[kGlyphBytes] = {};
    return pixels;
}

// The window system may already be gone when the Hud is deleted.
bool glContextIsCurrent() { return glXGetCurrentContext() != nullptr; }

// The digit of the given place of a whole, non-negative rate; fmod keeps
// rates beyond the int range defined.
int rateDigit(double rate) { return static_cast<int>(std::fmod(std::trunc(rate), 10.0)); }

// One line naming the file and why the glyph loader leaves it alone.
void reportUnusableBitmap(const char* path, const char* use, const BitmapReader& reader) {
    std::cout << "Hud: cannot use " << path << " as " << use << " (";
    // loaded separates a file that opened but has the wrong size from one that failed to open.
    if (reader.loaded)
        std::cout << reader.width << " x " << reader.height << " pixels";
    else
        std::cout << reader.status;
    std::cout << ")" << std::endl;
    if (!reader.loaded) WorkingFolderNotice::fileUnopened(path);
}

} // namespace

Hud::Hud()
    : shader(new ShaderProgram("../src/shader/minimal", false)),
      glyphTextures(new GLuint[kGlyphCount]()),
      glyphRecords(new Image[kGlyphCount]),
      fontBitmapPath("../Texturen/redfont.bmp"),
      quadTexCoords(new glm::vec2[6]{{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 1}, {1, 0}}),
      quadModel(nullptr),
      digitImages(),
      slashImage(nullptr),
      fontListBase(0),
      deviceContext(nullptr),
      ownsPictures(false) {}

// Without a current context the GL objects went with it; only memory is freed.
Hud::~Hud() {
    if (glContextIsCurrent())
        deleteFont();
    else
        shader->abandonGlObjects();
    delete shader;
    releasePictures();
    delete[] glyphTextures;
    delete[] glyphRecords;
    delete[] quadTexCoords;
}

// The pictures of 1 to 9 and the slash that loadDigitTextures loaded are the
// Hud's own; the zero is the quad model's and stays with it.
void Hud::releasePictures() {
    // The flag prevents a second delete when loadDigitTextures runs again or the destructor
    // follows.
    if (!ownsPictures) return;
    for (int digit = 1; digit <= 9; ++digit) {
        delete digitImages[digit];
        digitImages[digit] = nullptr;
    }
    delete slashImage;
    slashImage = nullptr;
    ownsPictures = false;
}

void Hud::loadDigitTextures(Model* quad) {
    // Pictures from an earlier load are freed before new ones replace the pointers.
    releasePictures();
    // Blending makes the transparent pixels of a glyph show what lies behind it.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
    glDisable(GL_COLOR_MATERIAL);
    ImageLoader* loader = new ImageLoader();
    quadModel = quad;
    // Without a quad model, digit 0 gets the blank glyph.
    digitImages[0] = quad ? quad->getImage() : nullptr;
    uploadPicture(0, digitImages[0], "the digit quad's image");
    for (int digit = 1; digit <= 9; ++digit) {
        digitImages[digit] = loader->loadImage(kDigitFiles[digit - 1]);
        uploadPicture(digit, digitImages[digit], kDigitFiles[digit - 1]);
    }
    slashImage = loader->loadImage(kSlashFile);
    // Ownership is set even when loads failed, since deleting a null picture does nothing.
    ownsPictures = true;
    uploadPicture(kSlashGlyph, slashImage, kSlashFile);
    delete loader;
}

void Hud::uploadPicture(int index, Image* picture, const char* source) {
    // There are three cases. No usable picture gives the blank glyph. A non-RGBA picture, or one
    // smaller than a glyph, is uploaded at its own size and format. Any other picture is uploaded
    // at the standard glyph size.
    if (!picture || !picture->getPixels() || picture->getWidth() <= 0 ||
        picture->getHeight() <= 0) {
        std::cout << "Hud: " << source << " holds no picture; glyph " << index
                  << " stays blank" << std::endl;
        uploadGlyph(index, blankGlyph());
        return;
    }
    if (picture->getFormat() != GL_RGBA || picture->getWidth() < kGlyphWidth ||
        picture->getHeight() < kGlyphHeight) {
        std::cout << "Hud: " << source << " is " << picture->getWidth() << " x "
                  << picture->getHeight() << " pixels, not 62 x 80 RGBA; glyph " << index
                  << " is made at its own size" << std::endl;
        createGlyphTexture(index, picture->getPixels(), picture->getWidth(),
                           picture->getHeight(), picture->getFormat());
        return;
    }
    uploadGlyph(index, picture->getPixels());
}

void Hud::uploadGlyph(int index, unsigned char* pixels) {
    createGlyphTexture(index, pixels, kGlyphWidth, kGlyphHeight, GL_RGBA);
}

void Hud::createGlyphTexture(int index, unsigned char* pixels, int width, int height,
                             int format) {
    // Each call generates a new texture name and stores it at this index.
    glGenTextures(1, &glyphTextures[index]);
    glBindTexture(GL_TEXTURE_2D, glyphTextures[index]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, format, width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
    // The record keeps the format, size and pixel pointer that were passed to glTexImage2D.
    Image& record = glyphRecords[index];
    record.setFormat(format);
    record.setWidth(width);
    record.setHeight(height);
    record.setPixels(pixels);
}

Image* Hud::getDigitImage(int digit) {
    if (digit < 0 || digit > 9) return nullptr;
    return digitImages[digit];
}

// The picture goes to its texture again on every draw; without a picture
// the texture keeps what its first upload gave it.
void Hud::drawGlyph(double x, Image* picture, int index) {
    // The quad spans x-0.9 to x-0.7 across and 0.7 to 0.9 up. For example, x = 0.18 gives -0.72 to
    // -0.52.
    const GLfloat left = static_cast<GLfloat>(x - 0.9);
    const GLfloat right = static_cast<GLfloat>(x - 0.7);
    const GLfloat positions[12] = {left, 0.7f, 0, right, 0.7f, 0, left, 0.9f, 0, right, 0.9f, 0};
    glBindTexture(GL_TEXTURE_2D, glyphTextures[index]);
    if (picture && picture->getPixels())
        glTexImage2D(GL_TEXTURE_2D, 0, picture->getFormat(), picture->getWidth(),
                     picture->getHeight(), 0, picture->getFormat(), GL_UNSIGNED_BYTE,
                     picture->getPixels());
    // This also reports an error left by the upload above.
    printGlError();
    shader->use();
    GLint positionLocation = shader->getAttribLocation("in_Position");
    glEnableVertexAttribArray(positionLocation);
    // The vertex arrays are read from client memory at draw time, so positions on the stack is
    // enough for this call.
    glVertexAttribPointer(positionLocation, 3, GL_FLOAT, GL_FALSE, 0, positions);
    GLint texCoordLocation = shader->getAttribLocation("texCoord");
    glEnableVertexAttribArray(texCoordLocation);
    glVertexAttribPointer(texCoordLocation, 2, GL_FLOAT, GL_FALSE, 0, quadTexCoords);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, kQuadIndices);
    glDisableVertexAttribArray(texCoordLocation);
    glDisableVertexAttribArray(positionLocation);
    shader->unuse();
}

void Hud::drawCounter(int collected, int needed) {
    // Example: 7 and 12 draw "7", "/", "1" and "2" at offsets 0, 0.18, 0.36 and 0.54.
    collected = std::clamp(collected, 0, kLargestCount);
    needed = std::clamp(needed, 0, kLargestCount);
    double offset = 0;
    auto drawNumber = [&](int count) {
        // The tens digit is drawn only when it is not zero, so a count of 0 draws a single "0".
        if (count / 10 != 0) {
            drawGlyph(offset, getDigitImage(count / 10), count / 10);
            offset += kGlyphAdvance;
        }
        drawGlyph(offset, getDigitImage(count % 10), count % 10);
        offset += kGlyphAdvance;
    };
    drawNumber(collected);
    drawGlyph(offset, slashImage, kSlashGlyph);
    offset += kGlyphAdvance;
    drawNumber(needed);
}

void Hud::drawFps(double fps) {
    // A rate of zero is reported and still drawn as "0".
    if (fps == 0) std::cout << " FPS NULL !" << std::endl;
    // NaN, infinity and negative rates are drawn as 0.
    if (!std::isfinite(fps) || fps < 0) fps = 0;
    // Example: 145.7 gives ones 5, then 14.57 gives tens 4, then 1.457 gives hundreds 1. A rate of
    // 1234 shows only 234.
    int ones = rateDigit(fps);
    fps = fps / 10.0;
    int tens = rateDigit(fps);
    fps = fps / 10.0;
    int hundreds = rateDigit(fps);
    if (hundreds != 0) drawGlyph(kFpsHundreds, getDigitImage(hundreds), hundreds);
    // Tens is drawn whenever hundreds is, so 105 shows "1", "0", "5".
    if (tens != 0 || hundreds != 0) drawGlyph(kFpsTens, getDigitImage(tens), tens);
    drawGlyph(kFpsOnes, getDigitImage(ones), ones);
}

void Hud::printGlError() {
    const char* text = glErrorText(glGetError());
    if (text) std::cout << text << std::endl;
}

// With the null device context the lists are reserved but get no glyphs.
void Hud::buildFont() {
    // This reserves 96 consecutive names, which printText indexes by character code.
    fontListBase = glGenLists(kFontListCount);
    // A height of -24 gives a 24-pixel face, and FW_BOLD picks the bold file.
    HFONT font = CreateFontA(-24, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET,
                             OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                             FF_DONTCARE | DEFAULT_PITCH, "Courier New");
    HGDIOBJ previousFont = SelectObject(deviceContext, font);
    wglUseFontBitmapsA(deviceContext, kFirstFontCharacter, kFontListCount, fontListBase);
    // The previous font is put back before the temporary one is deleted.
    SelectObject(deviceContext, previousFont);
    DeleteObject(font);
}

// Lists never built are not ours to delete.
void Hud::deleteFont() {
    if (fontListBase == 0) return;
    glDeleteLists(fontListBase, kFontListCount);
    fontListBase = 0;
}

// Texts longer than the buffer are cut at 255 characters.
void Hud::printText(const char* format, ...) {
    if (!format) return;
    char text[256];
    va_list values;
    va_start(values, format);
    // vsnprintf always writes a terminating zero.
    std::vsnprintf(text, sizeof(text), format, values);
    va_end(values);
    // GL_LIST_BIT saves and restores the list base around the call.
    glPushAttrib(GL_LIST_BIT);
    // The base is shifted back by 32 so that each byte calls its own list. Example: 'A' (65) calls
    // fontListBase + 33.
    glListBase(fontListBase - kFirstFontCharacter);
    glCallLists(static_cast<GLsizei>(std::strlen(text)), GL_UNSIGNED_BYTE, text);
    glPopAttrib();
}

void Hud::drawText(const char* format) {
    // The colour and raster position must be set before the lists draw, because glBitmap starts at
    // the current raster position.
    glColor3f(1, 1, 1);
    glRasterPos2f(-0.45f, 0.32f);
    printText(format, 0);
}

// A sheet of eleven 62 x 80 glyphs side by side; each glyph's rows are
// joined bottom row last.
void Hud::loadGlyphSheet() {
    BitmapReader* reader = new BitmapReader();
    // The sheet must be at least one full row of glyphs wide and one glyph tall.
    bool usable = reader->load(fontBitmapPath, 1.0f) && reader->image &&
                  reader->width >= kSheetWidth && reader->height >= kGlyphHeight;
    if (!usable) {
        reportUnusableBitmap(fontBitmapPath, "a 682 x 80 glyph sheet", *reader);
        delete reader;
        return;
    }
    // The source stride is the sheet's full width at four bytes per pixel.
    const size_t sheetRowBytes = static_cast<size_t>(reader->width) * 4;
    const size_t glyphRowBytes = kGlyphWidth * 4;
    for (int glyph = 0; glyph < kGlyphCount; ++glyph) {
        // The glyph record keeps the joined rows and frees them with itself.
        unsigned char* joined = static_cast<unsigned char*>(std::malloc(kGlyphBytes));
        // If an allocation fails, the remaining glyphs keep their earlier textures.
        if (!joined) break;
        unsigned char* target = joined;
        // Glyph g starts g × glyphRowBytes into each sheet row. Rows are read from the highest
        // index down, so the order is reversed in the copy.
        for (int row = kGlyphHeight - 1; row >= 0; --row, target += glyphRowBytes)
            std::memcpy(target, reader->image + row * sheetRowBytes + glyph * glyphRowBytes,
                        glyphRowBytes);
        uploadGlyph(glyph, joined);
        glyphRecords[glyph].takePixels(joined);
    }
    delete reader;
}

void Hud::loadNullGlyph() {
    BitmapReader* reader = new BitmapReader();
    // The sheet must hold at least one glyph's pixel area, so that kGlyphBytes can be read at four
    // bytes per pixel.
    bool usable = reader->load(kNullGlyphFile, 1.0f) && reader->image && reader->width > 0 &&
                  reader->height > 0 &&
                  static_cast<long>(reader->width) * reader->height >= kGlyphWidth * kGlyphHeight;
    if (!usable) {
        reportUnusableBitmap(kNullGlyphFile, "the zero glyph", *reader);
        delete reader;
        return;
    }
    unsigned char* pixels = new unsigned char[kGlyphBytes];
    // Only the first kGlyphBytes bytes of the image are copied, whatever its width.
    std::memcpy(pixels, reader->image, kGlyphBytes);
    uploadGlyph(0, pixels);
    delete reader;
}

void Hud::reserveLists() { glGenLists(256); }
