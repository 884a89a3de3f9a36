/*
 * Builds and switches the GL state for depth-only rendering. createDepthMap and the createCube
 * pair each make their objects and leave their framebuffer bound. beginShadowPass sends drawing
 * into the 2-D map with colour writes off and front faces culled, and endShadowPass returns to the
 * window at screen size. Sizes are set once in the constructor. release and the destructor free
 * only the heap face matrix.
 */
#include "render/shadowmap.h"

#include <algorithm>

// The 2-D map is 1024 x 768, as is the screen it returns to. cubeWidth is declared before
// depthHeight, so it is set in the body, where both sides are known: max(1024, 768) gives 1024 x
// 1024 faces.
ShadowMap::ShadowMap()
    : depthTexture(0), depthFramebuffer(0), depthWidth(1024), cubeWidth(0), cubeHeight(0),
      depthHeight(768), screenWidth(1024), screenHeight(768), cubeTexture(0),
      cubeFramebuffer(0), faceMatrix(nullptr) {
    // Cube faces must be square: they take the larger side of the 2-D map.
    cubeWidth = std::max(depthWidth, depthHeight);
    cubeHeight = cubeWidth;
}

ShadowMap::~ShadowMap() { release(); }

// Looking along +x with -y up: (x, y, z) goes to (-z, -y, -x).
void ShadowMap::createFaceMatrix() {
    // glm::mat4 takes these vectors as columns, the images of the x, y and z axes; release deletes
    // the matrix.
    faceMatrix = new glm::mat4(glm::vec4(0, 0, -1, 0), glm::vec4(0, -1, 0, 0),
                               glm::vec4(-1, 0, 0, 0), glm::vec4(0, 0, 0, 1));
}

void ShadowMap::createDepthMap() {
    glGenTextures(1, &depthTexture);
    glBindTexture(GL_TEXTURE_2D, depthTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, depthWidth, depthHeight, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &depthFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, depthFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depthTexture, 0);
    // There is no colour attachment, so draw and read buffers are off; the framebuffer stays bound
    // afterwards.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, depthFramebuffer);
}

void ShadowMap::createCubeDepthMap() {
    glGenTextures(1, &cubeTexture);
    glBindTexture(GL_TEXTURE_CUBE_MAP, cubeTexture);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    // The face targets are consecutive enums from +X, so +i walks all six; each gets storage but
    // no data.
    for (int i = 0; i < 6; ++i)
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + i, 0, GL_DEPTH_COMPONENT24, cubeWidth,
                     cubeHeight, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
}

// All six faces form one layered attachment.
void ShadowMap::createCubeFramebuffer() {
    glGenFramebuffers(1, &cubeFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, cubeFramebuffer);
    // createCubeDepthMap must run first, or cubeTexture is still 0 here.
    glFramebufferTexture(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, cubeTexture, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, cubeFramebuffer);
    glViewport(0, 0, cubeWidth, cubeHeight);
}

// Front faces go to the depth map, so the lit surfaces do not shadow themselves.
void ShadowMap::beginShadowPass() {
    glBindFramebuffer(GL_FRAMEBUFFER, depthFramebuffer);
    glViewport(0, 0, depthWidth, depthHeight);
    glClear(GL_DEPTH_BUFFER_BIT);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glPolygonOffset(1.1f, 4.0f);
    glCullFace(GL_FRONT);
}

void ShadowMap::endShadowPass() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, screenWidth, screenHeight);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Binding 0 comes first, so this clear hits the window and not the depth map.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glCullFace(GL_BACK);
}

void ShadowMap::release() {
    // Resetting the pointer makes a later release, such as the destructor's, delete nothing.
    delete faceMatrix;
    faceMatrix = nullptr;
}
