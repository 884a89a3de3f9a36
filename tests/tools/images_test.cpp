#include "assetgenerator.h"

#include <IL/il.h>
#include <gtest/gtest.h>

#include <vector>

using assetgen::AssetGenerator;

namespace {

// A picture as the game's image loader receives it from DevIL: RGBA bytes,
// rows in the order DevIL hands them over (no origin mode set).
struct LoadedPicture {
    bool loaded = false;
    int width = 0, height = 0;
    int storedFormat = 0;  // format in the file, before conversion
    std::vector<uint8_t> rgba;

    uint8_t alpha(int x, int row) const { return rgba[(row * width + x) * 4 + 3]; }
};

LoadedPicture loadLikeTheGame(const std::string& path) {
    static bool initialised = false;
    if (!initialised) {
        ilInit();
        initialised = true;
    }
    LoadedPicture picture;
    ILuint name = 0;
    ilGenImages(1, &name);
    ilBindImage(name);
    if (ilLoadImage(path.c_str())) {
        picture.loaded = true;
        picture.storedFormat = ilGetInteger(IL_IMAGE_FORMAT);
        ilConvertImage(IL_RGBA, IL_UNSIGNED_BYTE);
        picture.width = ilGetInteger(IL_IMAGE_WIDTH);
        picture.height = ilGetInteger(IL_IMAGE_HEIGHT);
        picture.rgba.resize(static_cast<size_t>(picture.width) * picture.height * 4);
        ilCopyPixels(0, 0, 0, picture.width, picture.height, 1, IL_RGBA, IL_UNSIGNED_BYTE, picture.rgba.data());
    }
    ilDeleteImages(1, &name);
    return picture;
}

std::string texturePath(const std::string& fileName) {
    return "../Texturen/" + fileName;
}

bool isPowerOfTwo(int n) {
    return n > 0 && (n & (n - 1)) == 0;
}

// Inked pixels of one row: count and mean column.
struct RowInk {
    int count = 0;
    double meanX = 0.0;
};

RowInk inkOfRows(const LoadedPicture& p, int firstRow, int lastRow) {
    RowInk ink;
    double sumX = 0.0;
    for (int row = firstRow; row <= lastRow; ++row)
        for (int x = 0; x < p.width; ++x)
            if (p.alpha(x, row) == 255) {
                ++ink.count;
                sumX += x;
            }
    ink.meanX = ink.count ? sumX / ink.count : 0.0;
    return ink;
}

} // namespace

TEST(DigitPictures, EachIs62By80RgbaWithAnOpaqueGlyphOnTransparentGround) {
    for (const assetgen::GlyphFile& file : AssetGenerator::glyphFiles()) {
        const LoadedPicture p = loadLikeTheGame(texturePath(file.fileName));
        ASSERT_TRUE(p.loaded) << file.fileName;
        EXPECT_EQ(p.storedFormat, IL_RGBA) << file.fileName;
        ASSERT_EQ(p.width, 62) << file.fileName;
        ASSERT_EQ(p.height, 80) << file.fileName;
        int opaque = 0, clear = 0;
        for (int row = 0; row < p.height; ++row)
            for (int x = 0; x < p.width; ++x) {
                opaque += p.alpha(x, row) == 255;
                clear += p.alpha(x, row) == 0;
            }
        const int pixels = p.width * p.height;
        EXPECT_GT(opaque, pixels / 10) << file.fileName << ": too little solid glyph";
        EXPECT_GT(clear, pixels / 3) << file.fileName << ": too little transparent ground";
        for (int corner = 0; corner < 4; ++corner)
            EXPECT_EQ(p.alpha(corner & 1 ? p.width - 1 : 0, corner & 2 ? p.height - 1 : 0), 0) << file.fileName;
    }
}

TEST(DigitPictures, SevenStandsUprightAndUnmirroredOnScreen) {
    // The on-screen quad puts the first row DevIL hands over along its bottom
    // edge. A seven seen upright has its bar at the top and its stem ending
    // left of the middle at the bottom.
    const LoadedPicture p = loadLikeTheGame(texturePath("sieben.png"));
    ASSERT_TRUE(p.loaded);
    ASSERT_EQ(p.height, 80);
    const RowInk screenTop = inkOfRows(p, 60, 79), screenBottom = inkOfRows(p, 0, 19);
    EXPECT_GT(screenTop.count, 2 * screenBottom.count) << "the bar is not at the top";
    EXPECT_LT(screenBottom.meanX, p.width / 2.0) << "the stem does not end left of the middle";
}

TEST(SurfacePictures, EachIsAnOpaquePowerOfTwoPicture) {
    for (const assetgen::TextureFile& file : AssetGenerator::textureFiles()) {
        const LoadedPicture p = loadLikeTheGame(texturePath(file.fileName));
        ASSERT_TRUE(p.loaded) << file.fileName;
        EXPECT_TRUE(isPowerOfTwo(p.width) && isPowerOfTwo(p.height)) << file.fileName;
        int seeThrough = 0;
        for (size_t i = 3; i < p.rgba.size(); i += 4)
            seeThrough += p.rgba[i] != 255;
        EXPECT_EQ(seeThrough, 0) << file.fileName;
    }
}
