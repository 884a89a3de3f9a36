/*
 * Writes every game asset below one root folder. run first creates the model and texture folders,
 * then paints and saves the textures, renders and saves the digit glyphs, and finally builds and
 * saves the models, stopping at the first step that fails. Each output path comes from pathOf,
 * which records the relative path in written_, so writtenFiles lists the files in the order they
 * were attempted. The static lists name each file together with the way it is produced.
 */
#include "assetgenerator.h"

#include "assetpaths.h"
#include "fbxwriter.h"
#include "glyphpainter.h"
#include "levelmodels.h"
#include "pngwriter.h"
#include "texturepainter.h"

#include <filesystem>
#include <iostream>
#include <system_error>

namespace assetgen {

const char* const AssetGenerator::kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

std::vector<ModelFile> AssetGenerator::modelFiles() {
    // Level models come first, so they are written before the object models.
    std::vector<ModelFile> files = LevelModels::files();
    for (const ModelFile& file : ObjectModels::files())
        files.push_back(file);
    return files;
}

std::vector<TextureFile> AssetGenerator::textureFiles() {
    return {{"ball.png", &TexturePainter::ball},         {"crate.png", &TexturePainter::crate},
            {"bigcrate.png", &TexturePainter::bigCrate}, {"gate.png", &TexturePainter::gate},
            {"platform.png", &TexturePainter::platform}, {"gem.png", &TexturePainter::gem},
            {"enemy.png", &TexturePainter::enemy},       {"orb.png", &TexturePainter::orb},
            {"mace.png", &TexturePainter::mace},         {"sky.png", &TexturePainter::sky},
            {"stone.png", &TexturePainter::stone},       {"grass.png", &TexturePainter::grass},
            {"brick.png", &TexturePainter::brick},       {"planks.png", &TexturePainter::planks},
            {"rock.png", &TexturePainter::rock},         {"sand.png", &TexturePainter::sand},
            {"tiles.png", &TexturePainter::tiles}};
}

std::vector<GlyphFile> AssetGenerator::glyphFiles() {
    return {{"null.png", '0'},   {"eins.png", '1'},   {"zwei.png", '2'},  {"drei.png", '3'},
            {"vier.png", '4'},   {"fuenf.png", '5'},  {"sechs.png", '6'}, {"sieben.png", '7'},
            {"acht.png", '8'},   {"neun.png", '9'},   {"slash.png", '/'}};
}

AssetGenerator::AssetGenerator(std::string root) : root_(std::move(root)) {}

bool AssetGenerator::run() {
    // Cleared so that a repeated run lists only its own files.
    written_.clear();
    // The order matters: every write needs the folders, and && stops at the first false.
    return makeFolders() && writeTextures() && writeGlyphs() && writeModels();
}

bool AssetGenerator::makeFolders() {
    for (const char* folder : {assetpaths::modelsFolder(), assetpaths::texturesFolder()}) {
        const std::filesystem::path path = std::filesystem::path(root_) / folder;
        std::error_code error;
        // The error code keeps this call from throwing. The is_directory check then decides, so a
        // folder that already exists passes.
        std::filesystem::create_directories(path, error);
        if (!std::filesystem::is_directory(path)) {
            std::cout << "asset_generator: cannot create folder " << path.string() << std::endl;
            return false;
        }
    }
    return true;
}

std::string AssetGenerator::pathOf(const char* folder, const std::string& fileName) {
    // The path is recorded before anything is written, so a file whose write fails is still
    // listed.
    const std::string relative = std::string(folder) + "/" + fileName;
    written_.push_back(relative);
    return (std::filesystem::path(root_) / relative).string();
}

bool AssetGenerator::writeTextures() {
    for (const TextureFile& file : textureFiles())
        if (!PngWriter::writeFile(pathOf(assetpaths::texturesFolder(), file.fileName), file.paint()))
            return false;
    return true;
}

bool AssetGenerator::writeGlyphs() {
    GlyphPainter painter(kFontPath);
    std::string characters;
    for (const GlyphFile& file : glyphFiles())
        characters += file.character;
    if (!painter.fitCell(characters, kGlyphWidth, kGlyphHeight)) {
        std::cout << "asset_generator: cannot fit the digits of " << kFontPath << std::endl;
        return false;
    }
    for (const GlyphFile& file : glyphFiles()) {
        RgbaImage glyph = painter.paint(file.character);
        // The on-screen quad shows a picture's first row along its bottom edge.
        glyph.flipVertically();
        if (!PngWriter::writeFile(pathOf(assetpaths::texturesFolder(), file.fileName), glyph))
            return false;
    }
    return true;
}

bool AssetGenerator::writeModels() {
    // One writer saves every model; each file's build produces the scene it saves.
    const FbxWriter writer;
    for (const ModelFile& file : modelFiles())
        if (!writer.save(file.build(), pathOf(assetpaths::modelsFolder(), file.fileName)))
            return false;
    return true;
}

} // namespace assetgen
