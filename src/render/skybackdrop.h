#pragma once
// The sky box's draw as 3D games draw a sky: around the eye, behind
// everything and as painted. The box is moved onto the eye of the view it is
// drawn with, so it moves with the camera and never turns with it, and one
// direction always shows the same sky. For its one draw, a SkyBackdrop in
// scope puts it at the far end of the depth range, where only what nothing
// drawn before covers passes the depth test and all drawn after lies in
// front, and sets light values under which the main and the gray program
// give back the picture's own colours, whatever the level's lamp.
#include <GL/glew.h>
#include <glm/glm.hpp>

class Model;
class Renderer;

class SkyBackdrop {
public:
    // Where the eye of a view stands.
    static glm::vec3 eyeOf(const glm::mat4& view);
    // Puts the sky box, modelled around its origin, on the eye of the view.
    static void centreOnEye(Model* sky, const glm::mat4& view);

    explicit SkyBackdrop(Renderer* renderer);
    // Gives back the depth state and light values found.
    ~SkyBackdrop();
    SkyBackdrop(const SkyBackdrop&) = delete;
    SkyBackdrop& operator=(const SkyBackdrop&) = delete;

private:
    Renderer* renderer;
    glm::vec3 lightPosition;
    glm::vec4 lightColor;
    glm::vec4 ambientColor;
    GLint depthFunc;
    GLfloat depthRange[2];
};
