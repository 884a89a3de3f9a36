#include "glfw3bridge.h"

#include <GLFW/glfw3.h>
#include <cmath>

namespace glfw3bridge {

namespace {

GLFWwindow* gWindow = nullptr;

int glfw3Key(int key) {
    if (key == KeyEscape) return GLFW_KEY_ESCAPE;
    if (key <= KeyFunction1) return GLFW_KEY_F1 + (KeyFunction1 - key);
    if (key >= 'a' && key <= 'z') key -= 'a' - 'A';
    return key;  // GLFW 3 uses ASCII for printable keys
}

void applyHints(const WindowRequest& r) {
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_RESIZABLE, r.resizable ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_DEPTH_BITS, r.depthBits);
    glfwWindowHint(GLFW_STENCIL_BITS, r.stencilBits);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, r.versionMajor);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, r.versionMinor);
    if (r.compatProfile) glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_COMPAT_PROFILE);
    if (r.coreProfile) glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, r.forwardCompat ? GLFW_TRUE : GLFW_FALSE);
}

void silentErrors(int, const char*) {}

} // namespace

bool init() {
    // A failed window attempt is an expected outcome, reported by the caller.
    glfwSetErrorCallback(silentErrors);
    return glfwInit() == GLFW_TRUE;
}

void terminate() {
    gWindow = nullptr;
    glfwTerminate();
}

bool openWindow(const WindowRequest& request) {
    if (gWindow) return false;
    applyHints(request);
    GLFWmonitor* monitor = request.fullscreen ? glfwGetPrimaryMonitor() : nullptr;
    gWindow = glfwCreateWindow(request.width, request.height, "", monitor, nullptr);
    if (!gWindow) return false;
    glfwMakeContextCurrent(gWindow);
    return true;
}

void setTitle(const char* title) {
    if (gWindow) glfwSetWindowTitle(gWindow, title);
}

void setCursorCaptured(bool captured) {
    if (gWindow)
        glfwSetInputMode(gWindow, GLFW_CURSOR, captured ? GLFW_CURSOR_DISABLED : GLFW_CURSOR_NORMAL);
}

bool isPressed(int key) {
    return gWindow && glfwGetKey(gWindow, glfw3Key(key)) == GLFW_PRESS;
}

void cursorPosition(int* x, int* y) {
    double fx = 0, fy = 0;
    if (gWindow) glfwGetCursorPos(gWindow, &fx, &fy);
    *x = static_cast<int>(std::floor(fx));
    *y = static_cast<int>(std::floor(fy));
}

bool windowOpen() { return gWindow && !glfwWindowShouldClose(gWindow); }

void swapAndPoll() {
    if (!gWindow) return;
    glfwSwapBuffers(gWindow);
    glfwPollEvents();
}

double time() { return glfwGetTime(); }

} // namespace glfw3bridge
