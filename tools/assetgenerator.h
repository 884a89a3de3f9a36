#pragma once

#include "objectmodels.h"
#include "rgbaimage.h"

#include <string>
#include <vector>

namespace assetgen {

// A surface picture, by its name in Texturen/ and how to paint it.
struct TextureFile {
    std::string fileName;
    RgbaImage (*paint)();
};

// A digit picture: the character drawn into its file.
struct GlyphFile {
    std::string fileName;
    char character;
};

// Writes every file the game loads under one root folder: the models into
// <root>/models and the pictures into <root>/Texturen.
class AssetGenerator {
public:
    static const int kGlyphWidth = 62;
    static const int kGlyphHeight = 80;
    static const char* const kFontPath;

    static std::vector<ModelFile> modelFiles();      // objects and levels
    static std::vector<TextureFile> textureFiles();  // surface pictures
    static std::vector<GlyphFile> glyphFiles();      // digits 0 to 9 and the slash

    explicit AssetGenerator(std::string root);

    // Writes everything; false after the first failure, which was reported
    // on the console with the file's name.
    bool run();

    // Paths of the files written, relative to the root, in writing order.
    const std::vector<std::string>& writtenFiles() const { return written_; }

private:
    bool makeFolders();
    bool writeTextures();
    bool writeGlyphs();
    bool writeModels();
    std::string pathOf(const char* folder, const std::string& fileName);

    std::string root_;
    std::vector<std::string> written_;
};

} // namespace assetgen
