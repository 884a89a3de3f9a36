#pragma once
// The one table of GL error lines, shared by every report of glGetError.
#include <GL/glew.h>

// The line for an error code, or null for GL_NO_ERROR.
const char* glErrorText(GLenum code);
