#include "render/skybackdrop.h"

#include "assets/model.h"
#include "render/renderer.h"

namespace {

// The programs light a texel by ambient + 0.15 + the lamp's diffuse share,
// and add the lamp's highlight: with no lamp and this ambient, the texel
// comes out as it is.
const glm::vec4 kAsPaintedAmbient(0.85f, 0.85f, 0.85f, 1.0f);
const glm::vec4 kNoLamp(0.0f, 0.0f, 0.0f, 1.0f);

} // namespace

glm::vec3 SkyBackdrop::eyeOf(const glm::mat4& view) { return glm::vec3(glm::inverse(view)[3]); }

void SkyBackdrop::centreOnEye(Model* sky, const glm::mat4& view) {
    const glm::vec3 eye = eyeOf(view);
    sky->setPosition(eye.x, eye.y, eye.z);
}

SkyBackdrop::SkyBackdrop(Renderer* drawing)
    : renderer(drawing),
      lightPosition(drawing->lightPosition),
      lightColor(drawing->lightColor),
      ambientColor(drawing->ambientColor),
      depthFunc(GL_LESS),
      depthRange{0.0f, 1.0f} {
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    glGetFloatv(GL_DEPTH_RANGE, depthRange);
    glDepthRange(1.0, 1.0);
    glDepthFunc(GL_LEQUAL);
    // The lamp at the eye, which every face of the box faces: a lamp behind
    // a face gives the programs' diffuse share a power of a number just
    // below zero, no number at all, which the dark lamp would not cancel.
    renderer->lightPosition = eyeOf(renderer->getView());
    renderer->lightColor = kNoLamp;
    renderer->ambientColor = kAsPaintedAmbient;
}

SkyBackdrop::~SkyBackdrop() {
    glDepthRange(depthRange[0], depthRange[1]);
    glDepthFunc(static_cast<GLenum>(depthFunc));
    renderer->lightPosition = lightPosition;
    renderer->lightColor = lightColor;
    renderer->ambientColor = ambientColor;
}
