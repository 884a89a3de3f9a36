#pragma once
// The GLFW 3 side of the 2.7 layer. Kept apart because both versions use the
// same macro names with different values; this header names neither.
namespace glfw3bridge {

enum Key { KeyEscape = -1, KeyFunction1 = -2 };  // other keys pass as characters

struct WindowRequest {
    int width = 0;
    int height = 0;
    int depthBits = 0;
    int stencilBits = 0;
    bool fullscreen = false;
    bool resizable = true;
    int versionMajor = 1;
    int versionMinor = 0;
    bool compatProfile = false;
    bool coreProfile = false;
    bool forwardCompat = false;
};

bool init();
// GLFW's text for its latest error since init, or "".
const char* lastError();
void terminate();
bool openWindow(const WindowRequest& request);
void setTitle(const char* title);
void setCursorCaptured(bool captured);
// A character key ('W') or a function key number (1..12 as KeyFunction1 - n + 1)
// or KeyEscape; true while pressed and at the first read after a release, so
// a press released between two reads is seen.
bool isPressed(int key);
void cursorPosition(int* x, int* y);
bool windowOpen();
void swapAndPoll();
double time();

} // namespace glfw3bridge
