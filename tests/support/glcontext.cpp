/*
 * Makes one hidden GLFW window with a 3.2 compatibility context current and loads GLEW, keeping
 * both for the rest of the process; readPixel reads back one pixel from that context.
 */
#include "support/glcontext.h"

#include "support/driverpin.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

namespace testsupport {

bool ensureGlContext(int width, int height) {
    // Static: later calls return at once, and if creating the window fails it stays null so the
    // next call tries again.
    static GLFWwindow* window = nullptr;
    if (window) return true;
    if (!glfwInit()) return false;
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 2);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_COMPAT_PROFILE);
    window = glfwCreateWindow(width, height, "test", nullptr, nullptr);
    if (!window) return false;
    glfwMakeContextCurrent(window);
    if (glewInit() != GLEW_OK) return false;
    // Clears error flags left over from setup so tests that check glGetError see only their own.
    while (glGetError() != GL_NO_ERROR) {
    }
    pinGlDriver();
    return true;
}

void readPixel(int x, int y, unsigned char rgba[4]) {
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

} // namespace testsupport
