#include "render/renderer.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "glfw.h"
#include "render/glerror.h"
#include "render/shaderprogram.h"
#include "render/windowsettings.h"

namespace {

struct WindowAttempt {
    int hints[4][2];
    int hintCount;
    const char* successLine;
};

// Hints reset at every glfwOpenWindow, so each attempt states all it wants.
const WindowAttempt kWindowAttempts[] = {
    {{{GLFW_WINDOW_NO_RESIZE, 1},
      {GLFW_OPENGL_VERSION_MAJOR, 3},
      {GLFW_OPENGL_VERSION_MINOR, 2},
      {GLFW_OPENGL_PROFILE, GLFW_OPENGL_COMPAT_PROFILE}},
     4,
     "OpenGL 3.2 core context created"},
    {{{GLFW_OPENGL_VERSION_MAJOR, 3},
      {GLFW_OPENGL_VERSION_MINOR, 0},
      {GLFW_OPENGL_PROFILE, GLFW_OPENGL_COMPAT_PROFILE},
      {GLFW_OPENGL_FORWARD_COMPAT, 1}},
     4,
     "OpenGL 3.0 forward compatible context created"},
    {{{GLFW_OPENGL_FORWARD_COMPAT, 0}}, 1, "OpenGL backward compatible context created"},
};

// Whole text of a file; a file that does not open gives an empty text.
std::string readWholeFile(const char* path) {
    std::ifstream file(path);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// An info log of the length GL reports, as text up to its terminating zero.
template <typename GetLength, typename GetLog>
std::string infoLog(GLuint object, GetLength getLength, GetLog getLog) {
    GLint length = 0;
    getLength(object, GL_INFO_LOG_LENGTH, &length);
    std::vector<GLchar> buffer(static_cast<size_t>(length > 0 ? length : 0) + 1, 0);
    if (length > 0) getLog(object, length, nullptr, buffer.data());
    return std::string(buffer.data());
}

} // namespace

Renderer::Renderer(WindowSettings* windowSettings, int levelIndex)
    : projection(1.0f),
      view(1.0f),
      modelBase(1.0f),
      settings(windowSettings),
      particleShader(nullptr),
      vertexShader(0),
      fragmentShader(0),
      program(0),
      lightPosition(levelIndex == 0 ? glm::vec3(0, 20, 10) : glm::vec3(45, 160, -72)),
      lightColor(1, 1, 1, 1),
      ambientColor(0.1f, 0.1f, 0.1f, 1),
      grayShader(nullptr) {}

void Renderer::init() {
    openWindow();
    initGlew();
    initGlState();
    loadVertexShader();
    loadFragmentShader();
    linkProgram();
    particleShader = new ShaderProgram("../src/shader/particleShader", false);
    grayShader = new ShaderProgram("../src/shader/shader_gray", false);
    initMatrices();
}

void Renderer::openWindow() {
    int width = settings->getWidth();
    int height = settings->getHeight();
    if (glfwInit() == 0) {
        std::cout << "Could not init GLFW!" << std::endl;
        std::exit(1);
    }
    std::cout << "GLFW initialized" << std::endl;
    bool opened = false;
    for (const WindowAttempt& attempt : kWindowAttempts) {
        for (int i = 0; i < attempt.hintCount; ++i)
            glfwOpenWindowHint(attempt.hints[i][0], attempt.hints[i][1]);
        if (glfwOpenWindow(width, height, 0, 0, 0, 0, 24, 8, GLFW_WINDOW) != 0) {
            std::cout << attempt.successLine << std::endl;
            opened = true;
            break;
        }
    }
    if (!opened) {
        std::cout << "Failed to create OpenGL window!" << std::endl;
        glfwTerminate();
        std::exit(1);
    }
    glfwSetWindowTitle("Torvimo Game");
    glfwDisable(GLFW_MOUSE_CURSOR);
}

void Renderer::initGlew() {
    if (glewInit() != GLEW_OK) {
        std::cout << "Could not init GLEW!" << std::endl;
        std::exit(1);
    }
    std::cout << "GLEW initialized" << std::endl;
}

void Renderer::initGlState() {
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glViewport(0, 0, settings->getWidth(), settings->getHeight());
}

void Renderer::loadVertexShader() {
    loadShader("../src/shader/simple_shader.vert", GL_VERTEX_SHADER, vertexShader,
               "Vertex-shader loaded and compiled successfully.", "Vertex-shader compile error:\n\n");
}

void Renderer::loadFragmentShader() {
    loadShader("../src/shader/simple_shader.frag", GL_FRAGMENT_SHADER, fragmentShader,
               "Fragment-shader loaded and compiled successfully.",
               "Fragment-shader compile error:\n\n");
}

// A missing file compiles as an empty source; the driver's verdict is reported
// and the set-up goes on either way.
void Renderer::loadShader(const char* path, GLenum type, GLuint& shader, const char* successLine,
                          const char* failureHeader) {
    std::string source = readWholeFile(path);
    shader = glCreateShader(type);
    const GLchar* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint status = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status != 0 && glIsShader(shader)) {
        std::cout << successLine << std::endl;
        return;
    }
    std::cout << failureHeader << infoLog(shader, glGetShaderiv, glGetShaderInfoLog) << std::endl;
}

void Renderer::linkProgram() {
    program = glCreateProgram();
    glAttachShader(program, vertexShader);
    glAttachShader(program, fragmentShader);
    glBindFragDataLocation(program, 0, "fragColor");
    glLinkProgram(program);
    GLint status = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    if (status != 0 && glIsProgram(program)) {
        std::cout << "Shader-program linked successfully.\n" << std::endl;
        return;
    }
    std::cout << "Shader-program link error:\n\n"
              << infoLog(program, glGetProgramiv, glGetProgramInfoLog) << std::endl;
}

void Renderer::initMatrices() {
    float aspect = static_cast<float>(static_cast<double>(settings->getWidth()) /
                                      static_cast<double>(settings->getHeight()));
    projection = glm::perspective(glm::radians(60.0f), aspect, 0.1f, 1000.0f);
    modelBase = glm::mat4(1.0f);
    view = glm::mat4(1.0f);
}

void Renderer::printContextInfo() {
    std::cout << "\nTesting:" << std::endl;
    std::cout << "OpenGL Version: " << reinterpret_cast<const char*>(glGetString(GL_VERSION))
              << std::endl;
    GLint profile = 0;
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    std::cout << (profile == GL_CONTEXT_CORE_PROFILE_BIT ? "Having a core-profile"
                                                         : "Having a compatibility-profile")
              << std::endl;
    GLint flags = 0;
    glGetIntegerv(GL_CONTEXT_FLAGS, &flags);
    std::cout << ((flags & GL_CONTEXT_FLAG_FORWARD_COMPATIBLE_BIT) ? "Context is forward compatible."
                                                                   : "Context is NOT forward compatible.")
              << std::endl;
    std::cout << "Doing illegal operation (glTranslate) now..." << std::endl;
    glTranslatef(1, 0, 0);
    std::cout << (glGetError() != GL_NO_ERROR ? "Illegal operation caused an error message. :)\n"
                                              : "Illegal operation did NOT cause an error message. :(\n")
              << std::endl;
}

void Renderer::checkGlError() {
    const char* text = glErrorText(glGetError());
    if (text) std::cout << text << std::endl;
}

void Renderer::shutdown() {
    glDeleteShader(vertexShader);
    glDeleteShader(fragmentShader);
    glDeleteProgram(program);
    glfwTerminate();
}

glm::mat4 Renderer::getProjection() { return projection; }
