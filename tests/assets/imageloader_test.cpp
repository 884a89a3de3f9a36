#include "assets/imageloader.h"

#include <IL/il.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "assets/image.h"
#include "support/consolecapture.h"
#include "testfiles.h"

namespace {

using testfiles::Bytes;

const int kSide = 32; // quadrants of 16 x 16 keep JPEG blocks uniform

enum class Writer { DevilPng, DevilJpeg, DevilTga, Bmp };

struct PictureCase {
    const char* name;
    Writer writer;
    int bits;          // bits per pixel in the file
    int tolerance;     // per channel, for lossy files
    bool firstRowIsTop; // the order in which DevIL hands the rows over
};

void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }

// Quadrants: 0 top left, 1 top right, 2 bottom left, 3 bottom right.
int quadrantOf(int x, int topRow) { return (topRow < kSide / 2 ? 0 : 2) + (x < kSide / 2 ? 0 : 1); }

// The RGBA colour a picture of the given depth holds in a quadrant.
void quadrantColour(int quadrant, int bits, unsigned char rgba[4]) {
    static const unsigned char colour[4][4] = {
        {255, 0, 0, 255}, {0, 255, 0, 170}, {0, 0, 255, 85}, {255, 255, 255, 0}};
    static const unsigned char grey[4] = {40, 100, 160, 220};
    for (int i = 0; i < 3; ++i) rgba[i] = bits == 8 ? grey[quadrant] : colour[quadrant][i];
    rgba[3] = bits == 32 ? colour[quadrant][3] : 255;
}

// Top row first, `bits` / 8 channels: grey, RGB or RGBA.
Bytes pictureBytes(int bits) {
    Bytes out;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            unsigned char rgba[4];
            quadrantColour(quadrantOf(x, y), bits, rgba);
            out.insert(out.end(), rgba, rgba + bits / 8);
        }
    return out;
}

void writeWithDevil(const std::string& path, int bits, ILenum type) {
    static const ILenum formats[] = {0, IL_LUMINANCE, 0, IL_RGB, IL_RGBA};
    Bytes data = pictureBytes(bits);
    ilInit();
    ILuint name = 0;
    ilGenImages(1, &name);
    ilBindImage(name);
    ASSERT_TRUE(ilTexImage(kSide, kSide, 1, bits / 8, formats[bits / 8], IL_UNSIGNED_BYTE, data.data()));
    ilRegisterOrigin(IL_ORIGIN_UPPER_LEFT);
    ilEnable(IL_FILE_OVERWRITE);
    ilSetInteger(IL_JPG_QUALITY, 99);
    ASSERT_TRUE(ilSave(type, path.c_str()));
    ilDeleteImages(1, &name);
}

// BMP rows go bottom up; 8-bit files index a palette of the four colours.
void writeBmp(const std::string& path, int bits) {
    Bytes palette;
    for (int q = 0; q < 4; ++q) {
        unsigned char rgba[4];
        quadrantColour(q, 24, rgba);
        palette.insert(palette.end(), {rgba[2], rgba[1], rgba[0], 0});
    }
    testfiles::PixelBytes pixel = [bits](int x, int r) {
        int quadrant = quadrantOf(x, kSide - 1 - r);
        if (bits == 8) return Bytes{static_cast<uint8_t>(quadrant)};
        unsigned char rgba[4];
        quadrantColour(quadrant, 24, rgba);
        Bytes bgr{rgba[2], rgba[1], rgba[0]};
        if (bits == 32) bgr.push_back(255);
        return bgr;
    };
    testfiles::writeFile(path, testfiles::bmpFile(kSide, kSide, bits, bits == 8 ? palette : Bytes(),
                                                  testfiles::bmpRows(kSide, kSide, bits / 8, pixel)));
}

class LoadPicture : public ::testing::TestWithParam<PictureCase> {};

TEST_P(LoadPicture, ComesOutRgbaWithItsColours) {
    const PictureCase& c = GetParam();
    static const char* const extensions[] = {".png", ".jpg", ".tga", ".bmp"};
    static const ILenum devilTypes[] = {IL_PNG, IL_JPG, IL_TGA};
    const char* extension = extensions[static_cast<int>(c.writer)];
    std::string path = testfiles::scratchPath(std::string("picture") + extension);
    if (c.writer == Writer::Bmp)
        writeBmp(path, c.bits);
    else
        writeWithDevil(path, c.bits, devilTypes[static_cast<int>(c.writer)]);
    // An 8-bit palette entry stands for its colour, so expect the colours.
    int expectedBits = (c.writer == Writer::Bmp && c.bits == 8) ? 24 : c.bits;
    if (c.writer == Writer::Bmp && c.bits == 32) expectedBits = 24;

    ImageLoader loader;
    Image* picture = loader.loadImage(path.c_str());
    ASSERT_EQ(picture->getWidth(), kSide);
    ASSERT_EQ(picture->getHeight(), kSide);
    EXPECT_EQ(picture->getFormat(), 0x1908);
    EXPECT_EQ(picture->getBytesPerPixel(), 4);
    // Quadrant middles, and for lossless files the pixels beside the seams.
    const int spots[][2] = {{4, 4}, {27, 5}, {6, 26}, {25, 28}, {15, 15}, {16, 16}};
    int spotCount = c.tolerance == 0 ? 6 : 4;
    for (int i = 0; i < spotCount; ++i) {
        const int* spot = spots[i];
        int x = spot[0], row = spot[1];
        int topRow = c.firstRowIsTop ? row : kSide - 1 - row;
        unsigned char expected[4];
        quadrantColour(quadrantOf(x, topRow), expectedBits, expected);
        const unsigned char* got = picture->getPixels() + (row * kSide + x) * 4;
        for (int ch = 0; ch < 4; ++ch)
            EXPECT_NEAR(got[ch], expected[ch], c.tolerance) << "x " << x << " row " << row << " channel " << ch;
    }
    delete picture;
    std::remove(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Files, LoadPicture,
    ::testing::Values(PictureCase{"Png8Grey", Writer::DevilPng, 8, 0, true},
                      PictureCase{"Png24", Writer::DevilPng, 24, 0, true},
                      PictureCase{"Png32", Writer::DevilPng, 32, 0, true},
                      PictureCase{"Jpeg8Grey", Writer::DevilJpeg, 8, 6, true},
                      PictureCase{"Jpeg24", Writer::DevilJpeg, 24, 6, true},
                      PictureCase{"Tga32", Writer::DevilTga, 32, 0, false},
                      PictureCase{"Bmp8Palette", Writer::Bmp, 8, 0, false},
                      PictureCase{"Bmp24", Writer::Bmp, 24, 0, false},
                      PictureCase{"Bmp32", Writer::Bmp, 32, 0, false}),
    [](const ::testing::TestParamInfo<PictureCase>& info) { return std::string(info.param.name); });

struct BrokenCase {
    const char* name;
    const char* fileName;
    int keptBytes;   // -1: no file at all; else the first bytes of a PNG
    Bytes (*make)(); // or the whole file, when set
};

// A run-length TGA of 32 bits per pixel whose header claims 5000 x 5000
// pixels (100 MB, more than a 4096 x 4096 RGBA picture) over one packet of
// data. DevIL would take the claimed block, decode for seconds and report
// the load as done.
Bytes hugeClaimTga() {
    // 5000 is 0x1388; one packet repeats a pixel four times.
    return Bytes{0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x88, 0x13, 0x88, 0x13, 32, 8,
                 0x80 | 3, 10, 20, 30, 255};
}

// A 16-bit TGA, 1000 x 1 pixels, cut off after 5 of them. DevIL reports it
// loaded, half converted (2 bytes a pixel under a 3-byte format).
Bytes cut16BitTga() {
    Bytes out{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xE8, 0x03, 1, 0, 16, 0x20};
    for (int i = 0; i < 10; ++i) out.push_back(static_cast<uint8_t>(i * 25));
    return out;
}

// A JPEG whose comment segment claims 254 bytes and ends the file: DevIL's
// reader would skip past the end for ever.
Bytes commentPastEndJpeg() { return Bytes{0xFF, 0xD8, 0xFF, 0xFE, 0x01, 0x00}; }

// A 24-bit BMP, cut off in its info header, claiming 16777219 x 256 pixels:
// 12.9 GB, which DevIL's 32-bit size product wraps to 2304 bytes before it
// reads the rows into them.
Bytes wrappingSizeBmp() {
    return Bytes{'B', 'M', 78, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0,
                 3, 0, 0, 1, 0, 0xFF, 0xFF, 0xFF, 1, 0, 24, 0, 0, 0, 0, 0};
}

// A sound 4 x 4 red GIF, which DevIL would load. GIF files are refused
// before DevIL, whose GIF decoder writes past its buffers on damaged ones
// (the game's pictures are PNG).
Bytes soundGif() {
    Bytes gif{'G', 'I', 'F', '8', '9', 'a', 4, 0, 4, 0, 0xF0, 0, 0};  // 4 x 4, two colours
    gif.insert(gif.end(), {0xFF, 0, 0, 0, 0, 0});                      // red, black
    gif.insert(gif.end(), {0x21, 0xF9, 4, 0, 0, 0, 0, 0});             // graphic control
    gif.insert(gif.end(), {0x2C, 0, 0, 0, 0, 4, 0, 4, 0, 0});          // the image
    gif.insert(gif.end(), {2, 4, 0x84, 0x8F, 0x09, 0x05, 0, 0x3B});    // its LZW data, the end
    return gif;
}

void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

class LoadBrokenPicture : public ::testing::TestWithParam<BrokenCase> {};

// A file that cannot be loaded is named on the console and gives one opaque
// white pixel that a texture can be made from.
TEST_P(LoadBrokenPicture, ReportsFileAndGivesSafeRecord) {
    const BrokenCase& c = GetParam();
    std::string path = testfiles::scratchPath(c.fileName);
    std::remove(path.c_str());
    if (c.make) {
        testfiles::writeFile(path, c.make());
    } else if (c.keptBytes >= 0) {
        std::string whole = testfiles::scratchPath(std::string("whole_") + c.fileName);
        writeWithDevil(whole, 24, IL_PNG);
        FILE* in = std::fopen(whole.c_str(), "rb");
        ASSERT_NE(in, nullptr);
        Bytes bytes(c.keptBytes);
        ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), in), bytes.size());
        std::fclose(in);
        std::remove(whole.c_str());
        testfiles::writeFile(path, bytes);
    }
    ImageLoader loader;
    testsupport::ConsoleCapture console;
    Image* picture = loader.loadImage(path.c_str());
    EXPECT_EQ(console.finish(), "Image could not be loaded: " + path + "\n");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getWidth(), 1);
    EXPECT_EQ(picture->getHeight(), 1);
    EXPECT_EQ(picture->getFormat(), 0x1908);
    EXPECT_EQ(picture->getBytesPerPixel(), 4);
    ASSERT_NE(picture->getPixels(), nullptr);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(picture->getPixels()[i], 255);
    delete picture;
    std::remove(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(Files, LoadBrokenPicture,
                         ::testing::Values(BrokenCase{"Missing", "missing.png", -1, nullptr},
                                           BrokenCase{"Empty", "empty.png", 0, nullptr},
                                           BrokenCase{"Truncated", "truncated.png", 60, nullptr},
                                           BrokenCase{"HugeClaim", "huge.tga", -1, hugeClaimTga},
                                           BrokenCase{"Cut16BitTga", "cut16.tga", -1, cut16BitTga},
                                           BrokenCase{"JpegSegmentPastEnd", "comment.jpg", -1, commentPastEndJpeg},
                                           BrokenCase{"BmpSizeWraps", "wrapping.bmp", -1, wrappingSizeBmp},
                                           BrokenCase{"GifRefused", "picture.gif", -1, soundGif}),
                         [](const ::testing::TestParamInfo<BrokenCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
