/*
 * Builds a GL program from the files basePath plus .vert and .frag, and .geom when asked, reading
 * all of them before compiling each stage and linking. ok is set only once the link yields a
 * non-zero program. A missing file or a shader that GL could not create leaves ok false and
 * program 0, so use then binds no program. The destructor deletes the names that are non-zero, and
 * abandonGlObjects zeroes them when the context is already gone.
 */
#include "render/shaderprogram.h"

#include <fstream>
#include <iostream>
#include <iterator>

#include "assets/workingfoldernotice.h"
#include "render/glerror.h"

namespace {
// Logs longer than this are cut to fit, since GL writes at most the buffer size less one
// characters plus a terminating zero.
const GLsizei kLogBufferSize = 8096;
}

// A file that exists but cannot be opened for reading counts as missing.
bool fileExists(const std::string& path) {
    std::ifstream file(path);
    bool opened = !file.fail();
    file.close();
    return opened;
}

std::string readFile(const std::string& path) {
    std::ifstream file(path);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void printGlErrorToCerr() {
    const char* text = glErrorText(glGetError());
    if (text) std::cerr << text << std::endl;
}

ShaderProgram::ShaderProgram(const std::string& basePath, bool withGeometry)
    : ok(false), vertexShader(0), fragmentShader(0), geometryShader(0), program(0) {
    // All files are read before any GL call, so a missing file creates no GL objects. For basePath
    // ../src/shader/shader_gray without geometry, the files are shader_gray.vert and
    // shader_gray.frag.
    if (!readStage(basePath + ".vert", "Vertex", vertexSource)) return;
    if (!readStage(basePath + ".frag", "Fragment", fragmentSource)) return;
    if (withGeometry && !readStage(basePath + ".geom", "Geometric", geometrySource)) return;

    vertexShader = compileShader(GL_VERTEX_SHADER, vertexSource);
    // compileShader gives 0 only when GL could not create the shader. A failed compile still
    // returns the name, and the link below then fails.
    if (vertexShader == 0) return;
    printGlErrorToCerr();
    fragmentShader = compileShader(GL_FRAGMENT_SHADER, fragmentSource);
    if (fragmentShader == 0) return;
    if (withGeometry) {
        geometryShader = compileShader(GL_GEOMETRY_SHADER, geometrySource);
        if (geometryShader == 0) return;
    }
    printGlErrorToCerr();
    link(withGeometry);
    if (program != 0) {
        ok = true;
        printGlErrorToCerr();
    }
}

// Reads one stage's file; a missing file is reported and stops construction.
bool ShaderProgram::readStage(const std::string& path, const char* label, std::string& source) {
    if (!fileExists(path)) {
        std::cerr << label << " shader file " << path << " does not exist." << std::endl;
        WorkingFolderNotice::fileUnopened(path.c_str());
        return false;
    }
    source = readFile(path);
    return true;
}

ShaderProgram::~ShaderProgram() {
    // Name 0 is no object; skipping it also keeps a program abandoned after
    // its context ended away from GL.
    if (program) glDeleteProgram(program);
    if (vertexShader) glDeleteShader(vertexShader);
    if (fragmentShader) glDeleteShader(fragmentShader);
}

void ShaderProgram::abandonGlObjects() {
    // The names are not freed in GL; zeroing them only keeps the destructor from calling GL.
    program = vertexShader = fragmentShader = geometryShader = 0;
}

void ShaderProgram::use() { glUseProgram(program); }

void ShaderProgram::unuse() { glUseProgram(0); }

GLint ShaderProgram::getAttribLocation(std::string name) {
    return glGetAttribLocation(program, name.c_str());
}

GLint ShaderProgram::getUniformLocation(std::string name) {
    return glGetUniformLocation(program, name.c_str());
}

GLuint ShaderProgram::compileShader(GLenum type, const std::string& source) {
    GLuint shader = glCreateShader(type);
    if (shader == 0) {
        std::cerr << "Could not create shader object." << std::endl;
        return 0;
    }
    const GLchar* text = source.data();
    // An explicit length means the text need not end in a zero.
    GLint length = static_cast<GLint>(source.size());
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    GLint status = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status != GL_TRUE) {
        std::cout << "Shader compilation failed." << std::endl;
        printShaderLog(shader);
    }
    printGlErrorToCerr();
    return shader;
}

void ShaderProgram::link(bool withGeometry) {
    program = glCreateProgram();
    glAttachShader(program, vertexShader);
    glAttachShader(program, fragmentShader);
    if (withGeometry) glAttachShader(program, geometryShader);
    glLinkProgram(program);
    GLint status = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    if (status != GL_TRUE) {
        std::cout << "Shader linking failed." << std::endl;
        printProgramLog(program);
        // A failed link deletes the program and sets it to 0, which is what leaves ok false.
        glDeleteProgram(program);
        program = 0;
    }
    printGlErrorToCerr();
}

void ShaderProgram::printShaderLog(GLuint shader) {
    GLchar buffer[kLogBufferSize] = {0};
    GLsizei length = 0;
    glGetShaderInfoLog(shader, kLogBufferSize, &length, buffer);
    // Nothing is printed when the log is empty.
    if (length > 0) std::cout << buffer << std::endl;
}

void ShaderProgram::printProgramLog(GLuint programObject) {
    GLchar buffer[kLogBufferSize] = {0};
    GLsizei length = 0;
    glGetProgramInfoLog(programObject, kLogBufferSize, &length, buffer);
    if (length > 0) std::cout << buffer << std::endl;
}
