#include "game/level.h"

#include <GL/glew.h>

#include "game/levelcontent.h"
#include "glfw.h"
#include "render/renderer.h"

Level* gCurrentLevel = nullptr;

Level::Level(WindowSettings* settings, int index)
    : renderer(nullptr), levelIndex(index), content(nullptr) {
    renderer = new Renderer(settings, levelIndex);
    renderer->init();
    renderer->printContextInfo();
}

int Level::run() {
    bool running = true;
    while (running) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glfwSwapBuffers();
        renderer->checkGlError();
        running = glfwGetKey(GLFW_KEY_ESC) != GLFW_PRESS && glfwGetWindowParam(GLFW_OPENED) != 0;
    }
    renderer->shutdown();
    return 1;
}

void Level::handleTrigger(const char* name) {
    if (content) content->handleTrigger(name);
}
