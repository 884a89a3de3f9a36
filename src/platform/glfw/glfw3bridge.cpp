#include "glfw3bridge.h"

#include <GLFW/glfw3.h>
#include <X11/Xlib.h>
#include <cmath>
#include <string>

// GLFW's native access (glfw3native.h would pull in headers of X extensions
// the game does not otherwise need).
extern "C" Display* glfwGetX11Display(void);

namespace glfw3bridge {

namespace {

GLFWwindow* gWindow = nullptr;

// The game sees GLFW's cursor position plus this offset. GLFW moves the
// pointer to the window's centre whenever it captures the cursor (also when
// a captured window gets the focus back) and reports the jump as movement;
// the offset takes such jumps out, so capturing is not a movement.
double gOffsetX = 0, gOffsetY = 0;
int gFocusGains = 0;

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
    // Profiles exist from OpenGL 3.2 on, and GLFW 3 refuses a profile hint
    // with an older version before it asks the driver; for those the request
    // means "this version, no particular profile".
    bool profilesExist = r.versionMajor > 3 || (r.versionMajor == 3 && r.versionMinor >= 2);
    if (profilesExist && r.compatProfile) glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_COMPAT_PROFILE);
    if (profilesExist && r.coreProfile) glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, r.forwardCompat ? GLFW_TRUE : GLFW_FALSE);
}

std::string gLastError;

// A failed window attempt is an expected outcome, reported by the caller;
// the text is kept for the caller to show when it matters.
void keepError(int, const char* description) { gLastError = description ? description : ""; }

void countFocusGain(GLFWwindow*, int focused) {
    if (focused) gFocusGains += 1;
}

void glfwPosition(double* x, double* y) {
    *x = *y = 0;
    if (gWindow) glfwGetCursorPos(gWindow, x, y);
}

// Lets every event that GLFW's capture or release of the cursor causes
// arrive and be handled: the server has handled all requests so far once
// XSync returns, so the events they caused are queued. A focus gain
// recaptures and so causes further events: repeat until none comes.
void settleCursorEvents() {
    Display* display = glfwGetX11Display();
    for (int round = 0; round < 10; ++round) {
        int gainsBefore = gFocusGains;
        if (display) XSync(display, False);
        glfwPollEvents();
        if (gFocusGains == gainsBefore) return;
    }
}

// After settling, the game's position is where it was before.
void settleKeepingPosition(double reportedX, double reportedY) {
    settleCursorEvents();
    double x = 0, y = 0;
    glfwPosition(&x, &y);
    gOffsetX = reportedX - x;
    gOffsetY = reportedY - y;
}

void reportedPosition(double* x, double* y) {
    glfwPosition(x, y);
    *x += gOffsetX;
    *y += gOffsetY;
}

} // namespace

bool init() {
    gLastError.clear();
    glfwSetErrorCallback(keepError);
    return glfwInit() == GLFW_TRUE;
}

const char* lastError() { return gLastError.c_str(); }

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
    glfwSetWindowFocusCallback(gWindow, countFocusGain);
    // The game reads key states once a frame. A key pressed and released
    // between two reads (a quick tap, or any press on a loaded machine,
    // where frames are long) would otherwise never be seen; sticky keys
    // report it as pressed at the next read.
    glfwSetInputMode(gWindow, GLFW_STICKY_KEYS, GLFW_TRUE);
    gOffsetX = gOffsetY = 0;
    return true;
}

void setTitle(const char* title) {
    if (gWindow) glfwSetWindowTitle(gWindow, title);
}

void setCursorCaptured(bool captured) {
    if (!gWindow) return;
    double x = 0, y = 0;
    reportedPosition(&x, &y);
    glfwSetInputMode(gWindow, GLFW_CURSOR, captured ? GLFW_CURSOR_DISABLED : GLFW_CURSOR_NORMAL);
    settleKeepingPosition(x, y);
}

bool isPressed(int key) {
    return gWindow && glfwGetKey(gWindow, glfw3Key(key)) == GLFW_PRESS;
}

void cursorPosition(int* x, int* y) {
    double fx = 0, fy = 0;
    reportedPosition(&fx, &fy);
    *x = static_cast<int>(std::floor(fx));
    *y = static_cast<int>(std::floor(fy));
}

bool windowOpen() { return gWindow && !glfwWindowShouldClose(gWindow); }

void swapAndPoll() {
    if (!gWindow) return;
    glfwSwapBuffers(gWindow);
    // A captured window that gets the focus back is captured anew. Only then
    // is the position needed: a free cursor's costs a round trip to the server.
    bool captured = glfwGetInputMode(gWindow, GLFW_CURSOR) == GLFW_CURSOR_DISABLED;
    double x = 0, y = 0;
    if (captured) reportedPosition(&x, &y);
    int gainsBefore = gFocusGains;
    glfwPollEvents();
    if (captured && gFocusGains != gainsBefore) settleKeepingPosition(x, y);
}

double time() { return glfwGetTime(); }

} // namespace glfw3bridge
