#pragma once
// The GLFW 2.7 calls the game makes, over GLFW 3. One window at a time;
// hints collect until the next glfwOpenWindow, which resets them.
#include <functional>

#define GLFW_RELEASE 0
#define GLFW_PRESS 1

// Keys: printable keys are their upper-case character ('W', 'A', ...);
// special keys start above the character range.
#define GLFW_KEY_SPECIAL 256
#define GLFW_KEY_ESC (GLFW_KEY_SPECIAL + 1)
#define GLFW_KEY_F1 (GLFW_KEY_SPECIAL + 2)
#define GLFW_KEY_F2 (GLFW_KEY_SPECIAL + 3)
#define GLFW_KEY_F3 (GLFW_KEY_SPECIAL + 4)
#define GLFW_KEY_F4 (GLFW_KEY_SPECIAL + 5)
#define GLFW_KEY_F5 (GLFW_KEY_SPECIAL + 6)
#define GLFW_KEY_F6 (GLFW_KEY_SPECIAL + 7)
#define GLFW_KEY_F7 (GLFW_KEY_SPECIAL + 8)
#define GLFW_KEY_F8 (GLFW_KEY_SPECIAL + 9)
#define GLFW_KEY_F9 (GLFW_KEY_SPECIAL + 10)
#define GLFW_KEY_F10 (GLFW_KEY_SPECIAL + 11)
#define GLFW_KEY_F11 (GLFW_KEY_SPECIAL + 12)
#define GLFW_KEY_F12 (GLFW_KEY_SPECIAL + 13)
#define GLFW_KEY_LAST GLFW_KEY_F12

// Window modes.
#define GLFW_WINDOW 0x00010001
#define GLFW_FULLSCREEN 0x00010002

// Window parameters.
#define GLFW_OPENED 0x00020001

// Window hints.
#define GLFW_WINDOW_NO_RESIZE 0x00020012
#define GLFW_OPENGL_VERSION_MAJOR 0x00020014
#define GLFW_OPENGL_VERSION_MINOR 0x00020015
#define GLFW_OPENGL_FORWARD_COMPAT 0x00020016
#define GLFW_OPENGL_PROFILE 0x00020018
#define GLFW_OPENGL_CORE_PROFILE 0x00050001
#define GLFW_OPENGL_COMPAT_PROFILE 0x00050002

// glfwEnable / glfwDisable.
#define GLFW_MOUSE_CURSOR 0x00030001

int glfwInit();
void glfwTerminate();
void glfwOpenWindowHint(int target, int hint);
int glfwOpenWindow(int width, int height, int redbits, int greenbits, int bluebits,
                   int alphabits, int depthbits, int stencilbits, int mode);
void glfwSetWindowTitle(const char* title);
void glfwEnable(int token);
void glfwDisable(int token);
int glfwGetKey(int key);
void glfwGetMousePos(int* xpos, int* ypos);
int glfwGetWindowParam(int param);
void glfwSwapBuffers();
double glfwGetTime();

// Not a GLFW 2.7 call: the text of the latest error GLFW reported since
// glfwInit (such as the display it could not open), or "" when none.
const char* glfwLastErrorText();

// A replacement source of input and time, so tests can drive the game
// without a person: any function left empty falls back to the real window.
// afterSwap runs at the end of every glfwSwapBuffers, once per frame.
struct GlfwTestSeam {
    std::function<int(int key)> getKey;
    std::function<void(int* xpos, int* ypos)> getMousePos;
    std::function<double()> getTime;
    std::function<void()> afterSwap;
};

void glfwInstallTestSeam(const GlfwTestSeam& seam);
void glfwRemoveTestSeam();
