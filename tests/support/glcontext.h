#pragma once
// A current OpenGL context with GLEW loaded, for tests that draw or create GL
// objects. Opens an invisible GLFW 3 window (compatibility profile, so client
// arrays work); needs a display, which the test command provides.
namespace testsupport {

// Opens the context on first use and keeps it for the rest of the process.
// Returns false when no display or no context could be had.
bool ensureGlContext(int width = 256, int height = 256);

// Reads one RGBA pixel of the back buffer (origin bottom-left).
void readPixel(int x, int y, unsigned char rgba[4]);

} // namespace testsupport
