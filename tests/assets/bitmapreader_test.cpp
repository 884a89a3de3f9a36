/*
 * Tests BitmapReader on bitmap files built byte by byte with the testfiles helpers, written to
 * scratch paths and loaded with the console captured. The output is 4 bytes per pixel, red, green,
 * blue and alpha, with the file's blue-green-red order swapped. Rows run bottom to top. Alpha is
 * 255 times the given alpha, cut to a whole number, so 0.5 gives 127. The tests cover the accepted
 * 8- and 24-bit layouts, height signs, reloads, refused and malformed headers, raw blocks and 32 x
 * 32 tiles.
 */
#include "assets/bitmapreader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>

#include "support/consolecapture.h"
#include "testfiles.h"

namespace {

using testfiles::Bytes;

// Writes a file and loads it, keeping the console text.
class BitmapFile : public ::testing::Test {
protected:
    // Each test has one reader, reused across its loads, so a later load sees what the earlier one
    // left.
    BitmapReader reader;
    std::string path;
    std::string console;

    // Removes only the last path set; a path that was never written simply fails to be removed.
    void TearDown() override { std::remove(path.c_str()); }

    bool loadBytes(const Bytes& bytes, float alpha = 1.0f) {
        path = testfiles::scratchPath("picture.bmp");
        testfiles::writeFile(path, bytes);
        // The capture covers just the load, so console holds only the reader's own text.
        testsupport::ConsoleCapture capture;
        bool result = reader.load(path.c_str(), alpha);
        console = capture.finish();
        return result;
    }

    // For example, with width 3, pixel (1, 1) starts at byte (1 * 3 + 1) * 4 = 16.
    const unsigned char* pixel(int x, int row) const { return reader.image + (row * reader.width + x) * 4; }

    void expectPixel(int x, int row, unsigned char r, unsigned char g, unsigned char b, unsigned char a) {
        const unsigned char* p = pixel(x, row);
        EXPECT_EQ(p[0], r) << x << "," << row;
        EXPECT_EQ(p[1], g) << x << "," << row;
        EXPECT_EQ(p[2], b) << x << "," << row;
        EXPECT_EQ(p[3], a) << x << "," << row;
    }
};

// 3 x 2 pixels of 24 bits: 9 bytes of pixels, 3 of padding per row. The pixel
// at column x of file row r is (blue 10r+x, green 100, red 200+x).
Bytes threeByTwo24(int32_t height = 2, uint8_t padByte = 0xAB) {
    // Each row is 9 pixel bytes padded to a stride of 12. The padding is 0xAB, not zero, so
    // reading it as a pixel would show in the colours.
    return testfiles::bmpFile(3, height, 24, Bytes(),
                              testfiles::bmpRows(3, 2, 3, [](int x, int r) {
                                  return Bytes{static_cast<uint8_t>(10 * r + x), 100,
                                               static_cast<uint8_t>(200 + x)};
                              }, padByte));
}

TEST_F(BitmapFile, TwentyFourBitRowsSkipPaddingAndReportHeader) {
    ASSERT_TRUE(loadBytes(threeByTwo24()));
    EXPECT_TRUE(reader.loaded);
    EXPECT_EQ(reader.status, "Bitmap loaded");
    EXPECT_EQ(reader.width, 3);
    EXPECT_EQ(reader.height, 2);
    EXPECT_EQ(reader.bitCount, 24);
    EXPECT_EQ(reader.rowBytes, 9);
    EXPECT_EQ(reader.stride, 12);
    // dataSize is 2 rows times the stride of 12, padding included.
    EXPECT_EQ(reader.dataSize, 24);
    for (int r = 0; r < 2; ++r)
        for (int x = 0; x < 3; ++x) expectPixel(x, r, 200 + x, 100, 10 * r + x, 255);
    // The header fields are printed after the two sizeof lines, in name order.
    EXPECT_EQ(console,
              "sizeof(BitmapFileHeader)=14\n"
              "sizeof(BitmapInfoHeader)=40\n"
              "biBitCount      =24\n"
              "biClrImportant  =0\n"
              "biClrUsed       =0\n"
              "biCompression   =0\n"
              "biHeight        =2\n"
              "biPlanes        =1\n"
              "biSize          =40\n"
              "biSizeImage     =24\n"
              "biWidth         =3\n"
              "biXPelsPerMeter =2835\n"
              "biYPelsPerMeter =2835\n");
}

// Pure black is see-through in 24-bit files; anything else takes the alpha.
TEST_F(BitmapFile, BlackIsTheColourKey) {
    Bytes data = testfiles::bmpRows(3, 1, 3, [](int x, int) {
        return x == 0 ? Bytes{0, 0, 0} : x == 1 ? Bytes{1, 0, 0} : Bytes{0, 0, 1};
    });
    // Pixel 1 is file bytes {1, 0, 0}, that is blue 1, so it comes out as red 0, blue 1. Alpha is
    // 0.5 * 255 = 127.5, cut to 127.
    ASSERT_TRUE(loadBytes(testfiles::bmpFile(3, 1, 24, Bytes(), data), 0.5f));
    expectPixel(0, 0, 0, 0, 0, 0);
    expectPixel(1, 0, 0, 0, 1, 127);
    expectPixel(2, 0, 1, 0, 0, 127);
}

// 8 bits: each byte indexes the 256-entry palette; black entries stay opaque.
TEST_F(BitmapFile, EightBitPixelsIndexThePalette) {
    Bytes palette(1024, 0);
    for (int i = 0; i < 256; ++i) {
        // Palette entries are 4 bytes each, blue, green, red and unused. Index 200 gives red 100,
        // green 55, blue 200.
        palette[4 * i] = static_cast<uint8_t>(i);         // blue
        palette[4 * i + 1] = static_cast<uint8_t>(255 - i); // green
        palette[4 * i + 2] = static_cast<uint8_t>(i / 2);   // red
    }
    // Entry 0 is made black, yet index 0 keeps alpha 127: the colour key is only for 24 bits.
    palette[0] = palette[1] = palette[2] = 0;
    const uint8_t indices[] = {200, 0, 255, 7, 1};
    Bytes data = testfiles::bmpRows(5, 1, 1, [&](int x, int) { return Bytes{indices[x]}; }, 0xEE);
    ASSERT_TRUE(loadBytes(testfiles::bmpFile(5, 1, 8, palette, data), 0.5f));
    // 5 index bytes padded to 8, with 0xEE as the padding.
    EXPECT_EQ(reader.stride, 8);
    expectPixel(0, 0, 100, 55, 200, 127);
    expectPixel(1, 0, 0, 0, 0, 127);
    expectPixel(2, 0, 127, 0, 255, 127);
    expectPixel(3, 0, 3, 248, 7, 127);
    expectPixel(4, 0, 0, 254, 1, 127);
}

TEST_F(BitmapFile, TopDownFileComesOutBottomRowFirst) {
    Bytes data = testfiles::bmpRows(3, 2, 3, [](int x, int r) {
        // A negative height means file row 0 is the top, so it holds the values that output row 1
        // expects.
        return Bytes{static_cast<uint8_t>(10 * (1 - r) + x), 100, static_cast<uint8_t>(200 + x)};
    });
    ASSERT_TRUE(loadBytes(testfiles::bmpFile(3, -2, 24, Bytes(), data)));
    EXPECT_EQ(reader.height, 2);
    for (int r = 0; r < 2; ++r)
        for (int x = 0; x < 3; ++x) expectPixel(x, r, 200 + x, 100, 10 * r + x, 255);
    // The console shows the raw header value, while height is stored positive.
    EXPECT_NE(console.find("biHeight        =-2\n"), std::string::npos);
}

TEST_F(BitmapFile, HeightZeroGivesEmptyImage) {
    EXPECT_TRUE(loadBytes(testfiles::bmpFile(4, 0, 24, Bytes(), Bytes())));
    EXPECT_EQ(reader.height, 0);
    EXPECT_EQ(reader.dataSize, 0);
    EXPECT_EQ(reader.status, "Bitmap loaded");
}

// Rows of no pixels hold no data, so a zero-width file claiming any number of
// them is as quick to load as an empty one: nothing is walked row by row.
TEST_F(BitmapFile, ZeroWidthGivesEmptyImageWhateverTheHeight) {
    // -INT_MAX is used rather than INT_MIN, whose magnitude does not fit an int;
    // MostNegativeHeight below is refused.
    for (int32_t height : {INT_MAX, -INT_MAX}) {
        ASSERT_TRUE(loadBytes(testfiles::bmpFile(0, height, 24, Bytes(), Bytes())));
        EXPECT_EQ(reader.width, 0);
        EXPECT_EQ(reader.height, INT_MAX);
        EXPECT_EQ(reader.dataSize, 0);
        EXPECT_EQ(reader.status, "Bitmap loaded");
    }
}

TEST_F(BitmapFile, ReloadingReplacesImageAndFailureDropsIt) {
    ASSERT_TRUE(loadBytes(threeByTwo24()));
    // 1 x 1 at 24 bits: 3 pixel bytes plus 1 byte of padding, blue 5, green 6, red 7.
    Bytes narrow = testfiles::bmpFile(1, 1, 24, Bytes(), Bytes{5, 6, 7, 0});
    ASSERT_TRUE(loadBytes(narrow));
    expectPixel(0, 0, 7, 6, 5, 255);
    EXPECT_FALSE(reader.load("no/such/file.bmp", 1.0f));
    EXPECT_EQ(reader.status, "File not found");
    EXPECT_FALSE(reader.loaded);
    // A failed load drops the image from the earlier success.
    EXPECT_EQ(reader.image, nullptr);
}

TEST_F(BitmapFile, MissingFilePrintsNothing) {
    path = testfiles::scratchPath("absent.bmp");
    testsupport::ConsoleCapture capture;
    EXPECT_FALSE(reader.load(path.c_str(), 1.0f));
    // The file is looked for before any header line is printed.
    EXPECT_EQ(capture.finish(), "");
    EXPECT_EQ(reader.status, "File not found");
}

// Whatever its length, a file that does not start with "BM" is no bitmap:
// it fails after the first console line, never as a cut bitmap.
TEST_F(BitmapFile, BadMagicFailsAfterFirstLine) {
    Bytes swapped = threeByTwo24();
    std::swap(swapped[0], swapped[1]);
    // Even an empty or one-byte file fails on the magic and not as too short, whereas
    // FileHeaderCut, which starts with "BM", is too short.
    const Bytes cases[] = {swapped, Bytes{}, Bytes{'X', 'Y'}, Bytes{'B'}, Bytes{'B', 'A', 1, 2, 3}};
    for (const Bytes& bytes : cases) {
        // Labels each case with at most its first two bytes, never reading past the end of a
        // shorter one.
        SCOPED_TRACE(std::string(bytes.begin(), bytes.begin() + std::min<size_t>(bytes.size(), 2)));
        EXPECT_FALSE(loadBytes(bytes));
        EXPECT_EQ(reader.status, "File is not in DIB format");
        EXPECT_EQ(console, "sizeof(BitmapFileHeader)=14\n");
        EXPECT_EQ(reader.image, nullptr);
    }
}

TEST_F(BitmapFile, PathConstructorLoadsOpaque) {
    path = testfiles::scratchPath("picture.bmp");
    testfiles::writeFile(path, threeByTwo24());
    testsupport::ConsoleCapture capture;
    BitmapReader loadedReader(path.c_str());
    capture.finish();
    EXPECT_TRUE(loadedReader.loaded);
    // image[3] is the first pixel's alpha. That pixel is not black, so the colour key does not
    // apply.
    EXPECT_EQ(loadedReader.image[3], 255);
}

class RefusedBitCount : public BitmapFile, public ::testing::WithParamInterface<int> {};

TEST_P(RefusedBitCount, OnlyEightAndTwentyFourBitsLoad) {
    int bits = GetParam();
    Bytes data(64, 0x11);
    EXPECT_FALSE(loadBytes(testfiles::bmpFile(2, 2, static_cast<uint16_t>(bits), Bytes(), data)));
    EXPECT_EQ(reader.status, "File is not 8 or 24 bits per pixel");
    EXPECT_FALSE(reader.loaded);
    EXPECT_EQ(reader.image, nullptr);
    // The last header line is printed, so the bit count is refused only after the header is
    // dumped.
    EXPECT_NE(console.find("biYPelsPerMeter =2835\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Bits, RefusedBitCount, ::testing::Values(1, 4, 16, 32));

struct MalformedCase {
    const char* name;
    Bytes bytes;
    const char* status;
};

void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.name; }

class MalformedBitmap : public BitmapFile, public ::testing::WithParamInterface<MalformedCase> {};

// Headers whose sizes overflow or that promise more data than the file
// holds are refused before anything is allocated or read past its end.
TEST_P(MalformedBitmap, IsRefused) {
    EXPECT_FALSE(loadBytes(GetParam().bytes));
    EXPECT_EQ(reader.status, GetParam().status);
    EXPECT_FALSE(reader.loaded);
    EXPECT_EQ(reader.image, nullptr);
}

Bytes withoutLast(Bytes bytes, size_t count) {
    bytes.resize(bytes.size() - count);
    return bytes;
}

const char* const kTooShort = "File is shorter than its header claims";
const char* const kOutOfRange = "Bitmap size is out of range";
const Bytes kSomeData(48, 0x22);

// Each case's name also names its test instance.
INSTANTIATE_TEST_SUITE_P(
    Headers, MalformedBitmap,
    ::testing::Values(
        MalformedCase{"PixelDataShort", withoutLast(threeByTwo24(), 1), kTooShort},
        MalformedCase{"PaletteShort", withoutLast(testfiles::bmpFile(2, 2, 8, Bytes(1024, 1), Bytes()), 1), kTooShort},
        MalformedCase{"InfoHeaderCut", withoutLast(threeByTwo24(), 24 + 20), kTooShort},
        MalformedCase{"FileHeaderCut", Bytes{'B', 'M', 0, 0}, kTooShort},
        MalformedCase{"HugeHeightFewBytes", testfiles::bmpFile(3, 1 << 20, 24, Bytes(), kSomeData), kTooShort},
        MalformedCase{"NegativeWidth", testfiles::bmpFile(-3, 2, 24, Bytes(), kSomeData), kOutOfRange},
        MalformedCase{"WidthOverflowsRow", testfiles::bmpFile(INT_MAX, 1, 24, Bytes(), kSomeData), kOutOfRange},
        MalformedCase{"DataSizeOverflows", testfiles::bmpFile(30000, 30000, 24, Bytes(), kSomeData), kOutOfRange},
        MalformedCase{"ImageSizeOverflows", testfiles::bmpFile(25000, 25000, 8, Bytes(1024, 0), kSomeData), kOutOfRange},
        MalformedCase{"MostNegativeHeight", testfiles::bmpFile(2, INT_MIN, 24, Bytes(), kSomeData), kOutOfRange}),
    [](const ::testing::TestParamInfo<MalformedCase>& info) { return std::string(info.param.name); });

// Raw blocks keep the file's layout; their conversions are opaque, without
// a colour key, and refuse sizes the block does not hold.
TEST_F(BitmapFile, RawBlockConvertsOpaqueWithinItsRows) {
    path = testfiles::scratchPath("picture.bmp");
    Bytes file = threeByTwo24();
    file[54] = file[55] = file[56] = 0; // first pixel black
    testfiles::writeFile(path, file);
    testsupport::ConsoleCapture capture;
    // loadRaw gives the pixel block as stored, padding included, from byte 54, after the 14-byte
    // and 40-byte headers; the caller frees it with delete[].
    unsigned char* raw = reader.loadRaw(path.c_str());
    capture.finish();
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(reader.status, "Bitmap loaded");
    EXPECT_EQ(Bytes(raw, raw + 24), Bytes(file.begin() + 54, file.end()));

    unsigned char* rgba = reader.convertRaw24(raw, 2, 2);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(Bytes(rgba, rgba + 4), (Bytes{0, 0, 0, 255}));
    // (1, 1) of the 2 x 2 output is file row 1, column 1, read with the file's stride of 12: red
    // 201, blue 11.
    EXPECT_EQ(Bytes(rgba + 12, rgba + 16), (Bytes{201, 100, 11, 255})); // (1, 1)
    delete[] rgba;

    // 4 is wider than the file's 3 columns and 3 is taller than its 2 rows, so both are refused.
    EXPECT_EQ(reader.convertRaw24(raw, 4, 2), nullptr);
    EXPECT_EQ(reader.convertRaw24(raw, 3, 3), nullptr);
    EXPECT_EQ(reader.convertRaw8(raw, 3, 2), nullptr); // no palette for a 24-bit file
    delete[] raw;
}

// 8-bit picture whose pixel at (x, picture row from the top y) is x + y,
// so every byte of the top left 32 x 32 is known.
Bytes diagonal8(int width, int height) {
    Bytes palette(1024, 0);
    for (int i = 0; i < 256; ++i) palette[4 * i + 2] = static_cast<uint8_t>(i);
    Bytes data = testfiles::bmpRows(width, height, 1, [height](int x, int r) {
        // File rows run bottom up, so file row r is picture row height-1-r from the top. The
        // palette maps index i to red i, so the red output equals x + y, at most 62 within the
        // tile.
        return Bytes{static_cast<uint8_t>(x + (height - 1 - r))};
    });
    return testfiles::bmpFile(width, height, 8, palette, data);
}

struct TileCase {
    const char* name;
    int width;
    int height;
};

void PrintTo(const TileCase& c, std::ostream* os) { *os << c.name; }

class LoadTile : public BitmapFile, public ::testing::WithParamInterface<TileCase> {};

TEST_P(LoadTile, CutsTopLeftThirtyTwoSquare) {
    const TileCase& c = GetParam();
    path = testfiles::scratchPath("sheet.bmp");
    testfiles::writeFile(path, diagonal8(c.width, c.height));
    testsupport::ConsoleCapture capture;
    // Tile 0 is the top-left 32 x 32 of the picture.
    ASSERT_TRUE(reader.loadTile(path.c_str(), 0));
    capture.finish();
    EXPECT_EQ(reader.status, "Bitmap loaded");
    EXPECT_EQ(reader.width, 32);
    EXPECT_EQ(reader.height, 32);
    // tileSize is 32 * 32 source bytes at 1 byte per pixel; 24 bits give 3072 below.
    EXPECT_EQ(reader.tileSize, 1024);
    // Output rows run bottom to top: row 31 is the picture's top row.
    const int spots[][2] = {{0, 31}, {31, 31}, {0, 0}, {31, 0}, {5, 20}};
    for (const auto& s : spots) {
        int x = s[0], row = s[1];
        // Spot (5, 20) is picture row 11, so its red is 16.
        EXPECT_EQ(pixel(x, row)[0], x + (31 - row)) << x << "," << row;
        EXPECT_EQ(pixel(x, row)[3], 255);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, LoadTile,
                         ::testing::Values(TileCase{"Sheet512", 512, 512}, TileCase{"Odd45x40", 45, 40},
                                           TileCase{"Exact32", 32, 32}),
                         [](const ::testing::TestParamInfo<TileCase>& info) { return std::string(info.param.name); });

TEST_F(BitmapFile, TileOfTwentyFourBitsAndOfSmallPicture) {
    path = testfiles::scratchPath("tile24.bmp");
    testfiles::writeFile(path, testfiles::bmpFile(33, -34, 24, Bytes(),
                                                  testfiles::bmpRows(33, 34, 3, [](int x, int r) {
                                                      // Blue holds the file row and red the column; with a
                                                      // top-down file, file row r is picture row r.
                                                      return Bytes{static_cast<uint8_t>(r), 0, static_cast<uint8_t>(x)};
                                                  })));
    testsupport::ConsoleCapture capture;
    ASSERT_TRUE(reader.loadTile(path.c_str(), 0));
    EXPECT_EQ(reader.tileSize, 3072);
    // Top-down file: file row 0 is the top, so it ends up as output row 31.
    EXPECT_EQ(pixel(7, 31)[0], 7);
    EXPECT_EQ(pixel(7, 31)[2], 0);
    // Output row 0 is picture row 31; picture rows 32 and 33 lie below the tile.
    EXPECT_EQ(pixel(3, 0)[2], 31);

    // This overwrites the same path with a picture only 16 pixels wide.
    testfiles::writeFile(path, diagonal8(16, 40));
    EXPECT_FALSE(reader.loadTile(path.c_str(), 0));
    capture.finish();
    EXPECT_FALSE(reader.loaded);
    EXPECT_EQ(reader.image, nullptr);
    EXPECT_EQ(reader.status, "Bitmap is smaller than a 32 x 32 tile");
}

} // namespace
