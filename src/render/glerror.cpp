/*
 * Maps each glGetError code to a fixed message. GL_NO_ERROR gives null so that callers print only
 * real errors, and all unlisted codes share one generic line.
 */
#include "render/glerror.h"

const char* glErrorText(GLenum code) {
    switch (code) {
    case GL_NO_ERROR: return nullptr;
    case GL_INVALID_ENUM: return "GL: enum argument out of range.";
    case GL_INVALID_VALUE: return "GL: Numeric argument out of range.";
    case GL_INVALID_OPERATION: return "GL: Operation illegal in current state.";
    case GL_OUT_OF_MEMORY: return "GL: Not enough memory left to execute command.";
    case GL_INVALID_FRAMEBUFFER_OPERATION: return "GL: Framebuffer object is not complete.";
    default: return "GL: Unknown error.";
    }
}
