#pragma once
// A GL program built from "<base>.vert", "<base>.frag" and optionally
// "<base>.geom". Needs a current context with its entry points loaded.
#include <GL/glew.h>
#include <string>

bool fileExists(const std::string& path);
std::string readFile(const std::string& path);
// One glGetError code, reported on standard error.
void printGlErrorToCerr();

class ShaderProgram {
public:
    ShaderProgram(const std::string& basePath, bool withGeometry);
    ~ShaderProgram();

    // The context that held the GL objects is gone: forget their names, so
    // destruction frees only memory.
    void abandonGlObjects();

    void use();
    void unuse();
    GLint getAttribLocation(std::string name);
    GLint getUniformLocation(std::string name);

    GLuint compileShader(GLenum type, const std::string& source);
    void link(bool withGeometry);
    void printShaderLog(GLuint shader);
    void printProgramLog(GLuint program);

    bool ok;
    std::string vertexSource;
    std::string fragmentSource;
    std::string geometrySource;
    GLuint vertexShader;
    GLuint fragmentShader;
    GLuint geometryShader;
    GLuint program;

private:
    bool readStage(const std::string& path, const char* label, std::string& source);
};
