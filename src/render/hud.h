#pragma once
// The on-screen gem counter (upper left) and frame rate (upper right): each
// character a textured quad in normalised device coordinates, drawn with the
// "minimal" program. Also a bitmap-font text facility and two BMP glyph
// loaders that the game's frame loop does not use.
#include <GL/glew.h>
#include <glm/glm.hpp>

#include "wingdi.h"

class Image;
class Model;
class ShaderProgram;

class Hud {
public:
    static constexpr int kGlyphCount = 11;
    static constexpr int kSlashGlyph = 10;
    static constexpr int kGlyphWidth = 62;
    static constexpr int kGlyphHeight = 80;

    Hud();
    ~Hud();
    Hud(const Hud&) = delete;
    Hud& operator=(const Hud&) = delete;

    void loadDigitTextures(Model* quad);
    void buildFont();
    // Counts outside 0..99 are shown as the nearest of them.
    void drawCounter(int collected, int needed);
    // Shows the last three digits of the whole frames per second; a negative
    // or non-finite rate is shown as 0.
    void drawFps(double fps);

    // Makes the glyph's texture from exactly 62 x 80 RGBA pixels.
    void uploadGlyph(int index, unsigned char* pixels);
    Image* getDigitImage(int digit);
    void drawGlyph(double x, Image* picture, int index);
    void printGlError();
    void deleteFont();
    void printText(const char* format, ...);
    void drawText(const char* format);
    void loadGlyphSheet();
    void loadNullGlyph();
    void reserveLists();

    ShaderProgram* shader;
    GLuint* glyphTextures;
    Image* glyphRecords;
    const char* fontBitmapPath;
    glm::vec2* quadTexCoords;
    Model* quadModel;
    Image* digitImages[10];
    Image* slashImage;
    GLuint fontListBase;
    HDC deviceContext;

private:
    bool ownsPictures;  // the digit pictures came from loadDigitTextures

    void releasePictures();
    void createGlyphTexture(int index, unsigned char* pixels, int width, int height, int format);
    // The first upload of a loaded picture, checked: one that cannot give
    // 62 x 80 RGBA pixels is uploaded at its own size, a missing one blank.
    void uploadPicture(int index, Image* picture, const char* source);
};
