/*
 * Maps the GLFW 2.7 calls onto glfw3bridge. Hints collect in gHints until glfwOpenWindow copies
 * them into one WindowRequest and resets them. Key codes are translated for the bridge. An
 * installed GlfwTestSeam answers key, mouse and time reads, and any function it leaves empty falls
 * back to the bridge.
 */
#include "glfw.h"

#include "glfw3bridge.h"

namespace {

glfw3bridge::WindowRequest gHints;
GlfwTestSeam gSeam;

// Example: GLFW_KEY_F3 is F1 + 2, so it becomes KeyFunction1 - 2 = -4; the bridge counts function
// keys downward from -2, below the characters passed through unchanged.
int bridgeKey(int key) {
    if (key == GLFW_KEY_ESC) return glfw3bridge::KeyEscape;
    if (key >= GLFW_KEY_F1 && key <= GLFW_KEY_F12)
        return glfw3bridge::KeyFunction1 - (key - GLFW_KEY_F1);
    return key;
}

} // namespace

int glfwInit() { return glfw3bridge::init() ? 1 : 0; }

void glfwTerminate() { glfw3bridge::terminate(); }

void glfwOpenWindowHint(int target, int hint) {
    switch (target) {
    // The 2.7 hint means "no resize", so a nonzero value turns resizing off.
    case GLFW_WINDOW_NO_RESIZE: gHints.resizable = hint == 0; break;
    case GLFW_OPENGL_VERSION_MAJOR: gHints.versionMajor = hint; break;
    case GLFW_OPENGL_VERSION_MINOR: gHints.versionMinor = hint; break;
    case GLFW_OPENGL_FORWARD_COMPAT: gHints.forwardCompat = hint != 0; break;
    case GLFW_OPENGL_PROFILE:
        // A value that names neither profile clears both flags, which asks for no particular
        // profile.
        gHints.compatProfile = hint == GLFW_OPENGL_COMPAT_PROFILE;
        gHints.coreProfile = hint == GLFW_OPENGL_CORE_PROFILE;
        break;
    default: break;
    }
}

// The colour bit counts are unused; the bridge gets only the size, depth, stencil, mode and
// collected hints.
int glfwOpenWindow(int width, int height, int, int, int, int, int depthbits, int stencilbits,
                   int mode) {
    glfw3bridge::WindowRequest request = gHints;
    gHints = glfw3bridge::WindowRequest();  // every open starts from the defaults again
    request.width = width;
    request.height = height;
    request.depthBits = depthbits;
    request.stencilBits = stencilbits;
    request.fullscreen = mode == GLFW_FULLSCREEN;
    return glfw3bridge::openWindow(request) ? 1 : 0;
}

void glfwSetWindowTitle(const char* title) { glfw3bridge::setTitle(title); }

// Enabling the cursor frees it and glfwDisable captures it; other tokens are ignored.
void glfwEnable(int token) {
    if (token == GLFW_MOUSE_CURSOR) glfw3bridge::setCursorCaptured(false);
}

void glfwDisable(int token) {
    if (token == GLFW_MOUSE_CURSOR) glfw3bridge::setCursorCaptured(true);
}

int glfwGetKey(int key) {
    // The seam gets the 2.7 key code, not the bridge's, and its answer is returned unchanged.
    if (gSeam.getKey) return gSeam.getKey(key);
    return glfw3bridge::isPressed(bridgeKey(key)) ? GLFW_PRESS : GLFW_RELEASE;
}

void glfwGetMousePos(int* xpos, int* ypos) {
    int x = 0, y = 0;
    if (gSeam.getMousePos)
        gSeam.getMousePos(&x, &y);
    else
        glfw3bridge::cursorPosition(&x, &y);
    if (xpos) *xpos = x;
    if (ypos) *ypos = y;
}

int glfwGetWindowParam(int param) {
    if (param == GLFW_OPENED) return glfw3bridge::windowOpen() ? 1 : 0;
    return 0;
}

void glfwSwapBuffers() {
    glfw3bridge::swapAndPoll();
    if (gSeam.afterSwap) gSeam.afterSwap();
}

const char* glfwLastErrorText() { return glfw3bridge::lastError(); }

double glfwGetTime() { return gSeam.getTime ? gSeam.getTime() : glfw3bridge::time(); }

void glfwInstallTestSeam(const GlfwTestSeam& seam) { gSeam = seam; }

void glfwRemoveTestSeam() { gSeam = GlfwTestSeam(); }
