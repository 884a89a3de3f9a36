#pragma once
// GL objects and state switches of a depth-only pass: a 2-D depth map with
// its framebuffer, a depth cube map with its framebuffer, the begin and end
// of a pass into the 2-D map, and the view rotation of the cube's +x face.
#include <GL/glew.h>
#include <glm/glm.hpp>

class ShadowMap {
public:
    ShadowMap();
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    void createFaceMatrix();
    void createDepthMap();
    void createCubeDepthMap();
    void createCubeFramebuffer();
    void beginShadowPass();
    void endShadowPass();
    void release();

    GLuint depthTexture;
    GLuint depthFramebuffer;
    int depthWidth;
    int cubeWidth;
    int cubeHeight;
    int depthHeight;
    int screenWidth;
    int screenHeight;
    GLuint cubeTexture;
    GLuint cubeFramebuffer;
    glm::mat4* faceMatrix;
};
