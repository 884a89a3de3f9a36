/*
 * Draws the HUD into a real GL framebuffer and reads single pixels back to see which glyph landed
 * where. Each glyph gets a solid picture whose red value encodes its index. Parameterised cases
 * cover the collected/needed counter and the FPS readout, including clamped, huge and non-finite
 * values. Further tests cover making glyphs from a quad model's image and from BMP sheets written
 * to /tmp, releasing font display lists on delete with and without a current context, and drawing
 * text from a device context's font lists. SetUp skips every test when no context exists, and it
 * sets blend, cull and depth state as in a frame.
 */
#include "render/hud.h"

#include <gtest/gtest.h>

#include <GL/glx.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "assets/image.h"
#include "assets/model.h"
#include "render/shaderprogram.h"
#include "support/consolecapture.h"
#include "support/glcontext.h"
#include "pictures.h"

namespace {

// kSide maps normalised coordinates to pixel positions in the read-back framebuffer; kNone marks a
// slot where the background shows.
const int kSide = 256;
const int kNone = -1;

// Glyph i is painted in a red of its own, so a pixel tells which glyph it shows.
unsigned char redOfGlyph(int glyph) { return static_cast<unsigned char>(20 * (glyph + 1)); }

// Every pixel is the same opaque colour with fixed green and blue; only red differs, for example
// 220 for glyph 10, the slash.
Image* solidPicture(int width, int height, unsigned char red) {
    return rgbaPicture(width, height, [red](int, unsigned char* rgba) {
        rgba[0] = red;
        rgba[1] = 90;
        rgba[2] = 160;
        rgba[3] = 255;
    });
}

// The glyph whose picture shows 0.1 right of a left edge in the glyph row,
// or kNone where the background shows.
int glyphAt(double leftEdge) {
    unsigned char rgba[4];
    // Maps x = -0.9 to pixel (-0.8 + 1) * 128 = 25 and row 0.8 to 1.8 * 128 = 230, near the top of
    // the glyph row.
    testsupport::readPixel(static_cast<int>((leftEdge + 0.1 + 1) * kSide / 2), static_cast<int>(1.8 * kSide / 2), rgba);
    // Alpha 0 is the transparent clear colour, so nothing was drawn there.
    if (rgba[3] == 0) return kNone;
    for (int glyph = 0; glyph < Hud::kGlyphCount; ++glyph)
        if (rgba[0] == redOfGlyph(glyph)) return glyph;
    // An unknown red gives a value distinct from every glyph and from kNone, so a failing
    // expectation shows the red that was read.
    return -100 - rgba[0];
}

class HudTest : public ::testing::Test {
protected:
    void SetUp() override {
        // After a skip, hud stays nullptr and TearDown deletes a null pointer, which does nothing.
        if (!testsupport::ensureGlContext()) GTEST_SKIP() << "no GL context";
        hud = new Hud();
        ASSERT_TRUE(hud->shader->ok);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_BLEND);
        // As in a frame: culling and depth test on, the depth buffer cleared.
        glEnable(GL_CULL_FACE);
        glEnable(GL_DEPTH_TEST);
        // Clearing to transparent black is what lets glyphAt treat alpha 0 as background.
        clear();
    }
    void TearDown() override {
        delete hud;
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
        // Drains stale error flags, so one test's errors cannot show up in a later glGetError
        // check such as the one at 616.
        while (glGetError() != GL_NO_ERROR) {
        }
    }
    static void clear() {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // Ten digits and the slash, each a picture of its own colour.
    void givePictures() {
        // Indices 0 to 9 are digits and the last is the slash; uploading the same picture makes
        // each texture carry its glyph's red.
        for (int glyph = 0; glyph < Hud::kGlyphCount; ++glyph) {
            pictures.emplace_back(solidPicture(Hud::kGlyphWidth, Hud::kGlyphHeight, redOfGlyph(glyph)));
            Image* picture = pictures.back().get();
            if (glyph < 10)
                hud->digitImages[glyph] = picture;
            else
                hud->slashImage = picture;
            hud->uploadGlyph(glyph, picture->getPixels());
        }
    }

    Hud* hud = nullptr;
    std::vector<std::unique_ptr<Image>> pictures;
};

struct CounterCase {
    int collected, needed;
    int glyphs[5];  // at left edges -0.9, -0.72, -0.54, -0.36, -0.18
};

class HudCounterTest : public HudTest, public ::testing::WithParamInterface<CounterCase> {};

// For example 12 of 15 shows 1, 2, slash, 1, 5 across the five slots, and 150 of 110 clamps both
// to 99; none of the counts prints anything.
TEST_P(HudCounterTest, EachGlyphLandsAtItsLeftEdge) {
    givePictures();
    const CounterCase& c = GetParam();
    testsupport::ConsoleCapture out;
    hud->drawCounter(c.collected, c.needed);
    EXPECT_EQ("", out.finish());
    for (int slot = 0; slot < 5; ++slot)
        EXPECT_EQ(c.glyphs[slot], glyphAt(-0.9 + 0.18 * slot)) << "slot " << slot;
}

// Counts outside 0..99 show as the nearest of them.
INSTANTIATE_TEST_SUITE_P(
    Counts, HudCounterTest,
    ::testing::Values(CounterCase{3, 5, {3, 10, 5, kNone, kNone}},
                      CounterCase{7, 10, {7, 10, 1, 0, kNone}},
                      CounterCase{12, 15, {1, 2, 10, 1, 5}},
                      CounterCase{0, 0, {0, 10, 0, kNone, kNone}},
                      CounterCase{150, 110, {9, 9, 10, 9, 9}},
                      CounterCase{-4, -20, {0, 10, 0, kNone, kNone}}));

struct FpsCase {
    double fps;
    int glyphs[3];  // at left edges 0.45, 0.62, 0.79
    const char* console;
};

class HudFpsTest : public HudTest, public ::testing::WithParamInterface<FpsCase> {};

// The rate is cut to an integer and at most its last three digits show, with leading zeros blank:
// 59.9 shows 59, 1005 shows only 5 and 1234 shows 234. A zero rate alone prints " FPS NULL !".
TEST_P(HudFpsTest, ShowsUpToThreeDigitsAtTheRight) {
    givePictures();
    const FpsCase& c = GetParam();
    testsupport::ConsoleCapture out;
    hud->drawFps(c.fps);
    EXPECT_EQ(c.console, out.finish());
    const double edges[3] = {0.45, 0.62, 0.79};
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_EQ(c.glyphs[slot], glyphAt(edges[slot])) << "slot " << slot;
}

// Rates that are not a finite number of at least 0 show as 0.
INSTANTIATE_TEST_SUITE_P(
    Rates, HudFpsTest,
    ::testing::Values(FpsCase{59.9, {kNone, 5, 9}, ""}, FpsCase{100, {1, 0, 0}, ""},
                      FpsCase{1005, {kNone, kNone, 5}, ""}, FpsCase{7.9, {kNone, kNone, 7}, ""},
                      FpsCase{1234, {2, 3, 4}, ""},
                      FpsCase{0, {kNone, kNone, 0}, " FPS NULL !\n"},
                      FpsCase{4294967296123.0, {1, 2, 3}, ""},
                      FpsCase{-42, {kNone, kNone, 0}, ""},
                      FpsCase{std::numeric_limits<double>::infinity(), {kNone, kNone, 0}, ""},
                      FpsCase{std::nan(""), {kNone, kNone, 0}, ""}));

// Reads the level-0 width of a glyph's texture, leaving that texture bound.
GLint glyphTextureWidth(Hud* hud, int glyph) {
    GLint width = 0;
    glBindTexture(GL_TEXTURE_2D, hud->glyphTextures[glyph]);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    return width;
}

// A picture too small for a 62 x 80 glyph is made at its own size, never
// read past its end; a missing one gives a blank glyph. Either is named.
TEST_F(HudTest, DigitPicturesThatCannotGiveAGlyphAreNamedAndNeverOverread) {
    Model quad;
    // A 4 x 4 picture, far smaller than the 62 x 80 glyph the loader wants.
    quad.createTexture(solidPicture(4, 4, redOfGlyph(0)));
    testsupport::ConsoleCapture out;
    hud->loadDigitTextures(&quad);
    std::string console = out.finish();
    EXPECT_NE(std::string::npos,
              console.find("Hud: the digit quad's image is 4 x 4 pixels, not 62 x 80 RGBA; glyph 0 is made at its own size\n"))
        << console;
    // A width of 4 shows that the glyph was made at the picture's own size.
    EXPECT_EQ(4, glyphTextureWidth(hud, 0));
    clear();
    hud->drawCounter(0, 0);
    EXPECT_EQ(0, glyphAt(-0.9));
}

TEST_F(HudTest, AQuadModelWithoutImageLeavesTheZeroBlank) {
    Model quad;
    // Both a model without an image and a null model must log the same line and leave glyph 0
    // blank at full glyph width.
    for (Model* model : {&quad, static_cast<Model*>(nullptr)}) {
        testsupport::ConsoleCapture out;
        hud->loadDigitTextures(model);
        std::string console = out.finish();
        EXPECT_NE(std::string::npos,
                  console.find("Hud: the digit quad's image holds no picture; glyph 0 stays blank\n"))
            << console;
        EXPECT_EQ(Hud::kGlyphWidth, glyphTextureWidth(hud, 0));
        clear();
        hud->drawCounter(0, 0);
        hud->drawFps(0);
        EXPECT_EQ(kNone, glyphAt(-0.9));
        // The counter's first digit and the FPS slot at 0.79 would both show glyph 0, so
        // background there proves it is blank.
        EXPECT_EQ(kNone, glyphAt(0.79));
    }
}

// Writes a 24-bit bottom-up BMP; pixel(x, row) gives blue, green, red of the
// row as stored (row 0 first).
template <typename Pixel>
std::string writeBmp(const char* name, int width, int height, Pixel pixel) {
    std::string path = "/tmp/" + std::to_string(getpid()) + "_" + name;
    // BMP rows are padded to a multiple of 4 bytes: 62 pixels take 186 bytes, stored as 188.
    int stride = (width * 3 + 3) / 4 * 4;
    // 54 bytes cover the 14-byte file header and the 40-byte info header that come before the
    // pixels.
    std::vector<unsigned char> file(54 + static_cast<size_t>(stride) * height, 0);
    auto put32 = [&](size_t at, uint32_t value) {
        for (int b = 0; b < 4; ++b) file[at + b] = static_cast<unsigned char>(value >> (8 * b));
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, static_cast<uint32_t>(file.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    // A positive height marks the rows as stored bottom-up.
    put32(22, static_cast<uint32_t>(height));
    file[26] = 1;
    file[28] = 24;
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x) {
            unsigned char bgr[3];
            pixel(x, row, bgr);
            std::memcpy(&file[54 + static_cast<size_t>(row) * stride + x * 3], bgr, 3);
        }
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before the path is returned.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
    return path;
}

TEST_F(HudTest, GlyphSheetIsCutIntoElevenGlyphsWithTheirRowsReversed) {
    // 682 = 11 x 62: each 62-pixel column band gets its glyph's red, and green is row * 3 (at most
    // 237), so row order can be checked.
    std::string path = writeBmp("tv_hud_sheet.bmp", 682, 80, [](int x, int row, unsigned char* bgr) {
        bgr[0] = 200;
        bgr[1] = static_cast<unsigned char>(row * 3);
        bgr[2] = redOfGlyph(x / 62);
    });
    // The pointer into path stays valid because path outlives every loadGlyphSheet call.
    hud->fontBitmapPath = path.c_str();
    testsupport::ConsoleCapture out;
    hud->loadGlyphSheet();
    out.finish();
    for (int glyph = 0; glyph < Hud::kGlyphCount; ++glyph) {
        std::vector<unsigned char> texels(Hud::kGlyphWidth * Hud::kGlyphHeight * 4);
        glBindTexture(GL_TEXTURE_2D, hud->glyphTextures[glyph]);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        EXPECT_EQ(redOfGlyph(glyph), texels[0]) << "glyph " << glyph;
        // Green 237 is stored row 79, so the glyph's first texel row is the sheet's last stored
        // row, and its last texel row is stored row 0.
        EXPECT_EQ(79 * 3, texels[1]) << "its first row is the sheet's last";
        EXPECT_EQ(0, texels[(Hud::kGlyphHeight - 1) * Hud::kGlyphWidth * 4 + 1]);
    }
    std::remove(path.c_str());
}

TEST_F(HudTest, ABitmapTooSmallOrMissingIsNamedAndLeftAlone) {
    // A 62 x 80 bitmap holds only one glyph, so it must be refused for not being 682 wide.
    std::string path = writeBmp("tv_hud_small.bmp", 62, 80, [](int, int, unsigned char* bgr) {
        bgr[0] = bgr[1] = bgr[2] = 255;
    });
    hud->fontBitmapPath = path.c_str();
    testsupport::ConsoleCapture out;
    hud->loadGlyphSheet();
    hud->fontBitmapPath = "/tmp/tv_hud_no_such.bmp";
    hud->loadGlyphSheet();
    std::string console = out.finish();
    EXPECT_NE(std::string::npos,
              console.find("Hud: cannot use " + path + " as a 682 x 80 glyph sheet (62 x 80 pixels)\n"));
    EXPECT_NE(std::string::npos,
              console.find("Hud: cannot use /tmp/tv_hud_no_such.bmp as a 682 x 80 glyph sheet (File not found)\n"));
    std::remove(path.c_str());
    // If the zero-glyph bitmap exists relative to the working directory, the missing-file message
    // cannot be checked, so the test ends here.
    if (std::ifstream("../Texturen/null.bmp")) return;
    testsupport::ConsoleCapture nullGlyph;
    hud->loadNullGlyph();
    EXPECT_EQ("Hud: cannot use ../Texturen/null.bmp as the zero glyph (File not found)\n", nullGlyph.finish());
}

// The game deletes the Hud after the window system is gone: nothing that
// needs the context may be touched then.
TEST_F(HudTest, DeletingReleasesTheFontListsOnlyWhileAContextIsCurrent) {
    // The test expects buildFont to create display lists at fontListBase through base + 95.
    hud->buildFont();
    GLuint base = hud->fontListBase;
    ASSERT_NE(0u, base);
    EXPECT_TRUE(glIsList(base));
    EXPECT_TRUE(glIsList(base + 95));

    Display* display = glXGetCurrentDisplay();
    GLXDrawable drawable = glXGetCurrentDrawable();
    GLXContext context = glXGetCurrentContext();
    // Releasing the current context stands in for the window system being gone: delete must then
    // free nothing, and the lists still exist once the context is restored.
    glXMakeCurrent(display, None, nullptr);
    delete hud;
    hud = nullptr;
    glXMakeCurrent(display, drawable, context);
    EXPECT_TRUE(glIsList(base)) << "nothing was released without a context";

    // With a context current, delete must free every list and raise no GL error.
    hud = new Hud();
    hud->buildFont();
    base = hud->fontListBase;
    delete hud;
    hud = nullptr;
    EXPECT_FALSE(glIsList(base));
    EXPECT_FALSE(glIsList(base + 95));
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

// The game's device context is null; given a real one the lists get glyphs.
TEST_F(HudTest, TextIsDrawnFromTheFontListsOfADeviceContext) {
    hud->deviceContext = CreateCompatibleDC(nullptr);
    hud->buildFont();
    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    hud->drawText("%d8");
    std::vector<unsigned char> frame(kSide * kSide * 4);
    glReadPixels(0, 0, kSide, kSide, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
    int lit = 0, litOutside = 0;
    // The raster origin in pixels: (1 - 0.45) * 128 = 70 across and 1.32 * 128 = 168 up; the box
    // around it is 40 wide, from 8 rows below to 24 rows above.
    const int originX = static_cast<int>((1 - 0.45) * kSide / 2), originY = static_cast<int>(1.32 * kSide / 2);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            // A pixel counts as white when its red and green are both 255.
            bool white = frame[(y * kSide + x) * 4] == 255 && frame[(y * kSide + x) * 4 + 1] == 255;
            bool nearOrigin = x >= originX && x < originX + 40 && y >= originY - 8 && y < originY + 24;
            (nearOrigin ? lit : litOutside) += white;
        }
    EXPECT_GT(lit, 40) << "the two characters \"08\" in white right of the raster position";
    // Not one white pixel may fall outside the box around the origin.
    EXPECT_EQ(0, litOutside);
    DeleteDC(hud->deviceContext);
    hud->deviceContext = nullptr;
}

} // namespace
