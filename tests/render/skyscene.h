#pragma once
// The game's sky box, loaded through the game's importer, and a level's
// renderer with its main and gray programs in the tests' 256 x 256 GL
// context, to draw the sky as a level draws it: on the eye of the view,
// behind everything, as painted (SkyBackdrop).
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "assets/modelimporter.h"
#include "render/renderer.h"
#include "render/windowsettings.h"

class Image;
class Model;

// The colour a picture gives a texture coordinate, in levels of 0 to 255,
// filtered as GL filters a magnified texture (linear, repeating).
glm::vec3 filteredTexel(const Image& picture, glm::vec2 uv);

// A frame read back: RGB rows, the bottom row first.
struct SkyFrame {
    static constexpr int kSide = 256;
    std::vector<unsigned char> rgb;

    const unsigned char* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * kSide + x) * 3]; }
    // Largest difference of one channel between a pixel and a colour, in levels.
    int difference(int x, int y, const unsigned char* colour) const;
    // Pixels with a channel more than `tolerance` levels off the other frame's.
    long pixelsOff(const SkyFrame& other, int tolerance) const;
    void save(const std::string& path) const;
};

class SkyScene {
public:
    typedef void (Renderer::*ModelDraw)(Model*, bool, int, bool);

    // Needs a current GL context.
    explicit SkyScene(int levelIndex);
    ~SkyScene();
    SkyScene(const SkyScene&) = delete;
    SkyScene& operator=(const SkyScene&) = delete;

    // Empty once the sky is loaded and the programs linked; else why not.
    const std::string& problem() const { return failure; }

    void look(const glm::vec3& eye, const glm::vec3& direction);
    void clear(const unsigned char rgb[3]);
    // The level's draw of the sky through a draw path, with the filter a
    // level starts with, or without mipmaps (F5's first mode).
    void drawSky(ModelDraw draw, bool gray, int mipmapMode = 2);
    SkyFrame read() const;

    WindowSettings settings;
    Renderer renderer;
    ModelImporter importer;
    Model* sky = nullptr;

private:
    std::string failure;
};
