#pragma once
// A level's window, GL context, main shader program, matrices and light.
#include <GL/glew.h>
#include <glm/glm.hpp>

class ShaderProgram;
class WindowSettings;

class Renderer {
public:
    Renderer(WindowSettings* settings, int levelIndex);
    ~Renderer() {}

    void init();
    void printContextInfo();
    void checkGlError();
    void shutdown();
    glm::mat4 getProjection();

    void openWindow();
    void initGlew();
    void initGlState();
    void loadVertexShader();
    void loadFragmentShader();
    void linkProgram();
    void initMatrices();

    glm::mat4 projection;
    glm::mat4 view;
    glm::mat4 modelBase;
    WindowSettings* settings;
    ShaderProgram* particleShader;
    GLuint vertexShader;
    GLuint fragmentShader;
    GLuint program;
    glm::vec3 lightPosition;
    glm::vec4 lightColor;
    glm::vec4 ambientColor;
    ShaderProgram* grayShader;

private:
    void loadShader(const char* path, GLenum type, GLuint& shader, const char* successLine,
                    const char* failureHeader);
};
