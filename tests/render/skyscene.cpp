/*
 * Gives the sky tests three things: the colour a picture shows at a texture coordinate, a frame
 * read back from GL that can be compared pixel by pixel and saved as a PNG, and a scene that loads
 * the sky box and a level's renderer and draws the sky. The scene is used in the order look,
 * clear, drawSky, read. The constructor records any load or build problem in a string instead of
 * throwing, and the destructor frees the GL objects it made.
 */
#include "skyscene.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <IL/il.h>
#include <glm/gtc/matrix_transform.hpp>

#include "assets/image.h"
#include "assets/model.h"
#include "render/shaderprogram.h"
#include "render/skybackdrop.h"
#include "support/consolecapture.h"

glm::vec3 filteredTexel(const Image& picture, glm::vec2 uv) {
    const int w = picture.getWidth(), h = picture.getHeight();
    // The half-texel shift puts texel centres on whole numbers. With w = 4, uv.x = 0 gives x =
    // -0.5 and fx = -1, so i = -1 wraps to 3, and texels 3 and 0 are mixed half and half, as
    // repeating GL sampling does.
    const float x = uv.x * w - 0.5f, y = uv.y * h - 0.5f;
    const float fx = std::floor(x), fy = std::floor(y);
    auto texel = [&](int i, int j) {
        i = ((i % w) + w) % w;
        j = ((j % h) + h) % h;
        // The pixel stride is four bytes (RGBA) and alpha is ignored, so the picture must have
        // four bytes per pixel.
        const unsigned char* p = picture.getPixels() + (static_cast<size_t>(j) * w + i) * 4;
        return glm::vec3(p[0], p[1], p[2]);
    };
    const int i = static_cast<int>(fx), j = static_cast<int>(fy);
    const glm::vec3 top = glm::mix(texel(i, j), texel(i + 1, j), x - fx);
    const glm::vec3 bottom = glm::mix(texel(i, j + 1), texel(i + 1, j + 1), x - fx);
    return glm::mix(top, bottom, y - fy);
}

// This is the largest single-channel gap. For example, (10,20,30) against (12,25,29) gives 5.
int SkyFrame::difference(int x, int y, const unsigned char* colour) const {
    const unsigned char* p = at(x, y);
    return std::max({std::abs(p[0] - colour[0]), std::abs(p[1] - colour[1]), std::abs(p[2] - colour[2])});
}

long SkyFrame::pixelsOff(const SkyFrame& other, int tolerance) const {
    long off = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) off += difference(x, y, other.at(x, y)) > tolerance;
    return off;
}

void SkyFrame::save(const std::string& path) const {
    ILuint image = 0;
    ilGenImages(1, &image);
    ilBindImage(image);
    ilTexImage(kSide, kSide, 1, 3, IL_RGB, IL_UNSIGNED_BYTE, const_cast<unsigned char*>(rgb.data()));
    // With overwrite enabled, a rerun replaces the PNG saved by an earlier run.
    ilEnable(IL_FILE_OVERWRITE);
    ilSave(IL_PNG, path.c_str());
    ilDeleteImages(1, &image);
}

namespace {

// This runs inside the renderer's initializer, so the size is set before Renderer reads the
// settings; settings is declared before renderer, so it is already constructed.
WindowSettings& sized(WindowSettings& settings) {
    settings.setWidth(SkyFrame::kSide);
    settings.setHeight(SkyFrame::kSide);
    return settings;
}

} // namespace

SkyScene::SkyScene(int levelIndex) : renderer(&sized(settings), levelIndex) {
    // The capture collects the importer and shader output so the link message can be searched
    // below.
    testsupport::ConsoleCapture quiet;
    importer.loadFile("../models/skybox.FBX", false);
    sky = importer.firstModel;
    renderer.loadVertexShader();
    renderer.loadFragmentShader();
    renderer.linkProgram();
    renderer.grayShader = new ShaderProgram("../src/shader/shader_gray", false);
    renderer.initGlState();
    renderer.initMatrices();
    if (sky) renderer.uploadModel(sky);
    const std::string log = quiet.finish();
    if (!sky || !sky->getImage() || sky->getImage()->getBytesPerPixel() != 4)
        failure = "no sky with an RGBA picture from ../models/skybox.FBX: " + log;
    else if (log.find("Shader-program linked successfully.") == std::string::npos || !renderer.grayShader->ok)
        failure = "the programs did not build: " + log;
}

SkyScene::~SkyScene() {
    if (sky) renderer.deleteModelBuffers(sky);
    glDeleteProgram(renderer.program);
    glDeleteShader(renderer.vertexShader);
    glDeleteShader(renderer.fragmentShader);
    delete renderer.grayShader;
    // Culling and depth testing are switched off so the shared context does not keep them for the
    // next user.
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
}

void SkyScene::look(const glm::vec3& eye, const glm::vec3& direction) {
    // A nearly vertical direction would be almost parallel to a +y up, which lookAt cannot use.
    // For direction (0,-1,0), |y| = 1 > 0.99, so -z is taken as up.
    const glm::vec3 up = std::abs(glm::normalize(direction).y) > 0.99f ? glm::vec3(0, 0, -1) : glm::vec3(0, 1, 0);
    renderer.view = glm::lookAt(eye, eye + direction, up);
}

void SkyScene::clear(const unsigned char rgb[3]) {
    glClearColor(rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void SkyScene::drawSky(ModelDraw draw, bool gray, int mipmapMode) {
    SkyBackdrop::centreOnEye(sky, renderer.view);
    // The backdrop stays alive until the member-pointer draw below has returned.
    SkyBackdrop backdrop(&renderer);
    (renderer.*draw)(sky, true, mipmapMode, gray);
}

SkyFrame SkyScene::read() const {
    SkyFrame frame;
    frame.rgb.resize(static_cast<size_t>(SkyFrame::kSide) * SkyFrame::kSide * 3);
    // Rows are packed with no padding, so the buffer holds exactly kSide*kSide*3 bytes, bottom row
    // first.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, SkyFrame::kSide, SkyFrame::kSide, GL_RGB, GL_UNSIGNED_BYTE, frame.rgb.data());
    return frame;
}
