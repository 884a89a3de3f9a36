#pragma once
// A level's window, GL context, main shader program, matrices and light.
#include <GL/glew.h>
#include <glm/glm.hpp>

class Light;
class Model;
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

    // Model upload and the two draw paths.
    void uploadModel(Model* model);
    void deleteModelBuffers(Model* model);
    void drawBufferObjects(Model* model, bool bilinear, int mipmapMode, bool gray);
    void drawClientArrays(Model* model, bool bilinear, int mipmapMode, bool gray);
    void setTextureFilter(bool bilinear, int mipmapMode);
    void setView(glm::mat4 matrix);
    glm::mat4 getView();
    void setModelBase(glm::mat4 matrix);
    glm::mat4 getModelBase();
    void drawWithTextureUpload(Model* model);
    void drawScreenTriangle();
    void drawLight(Light* light);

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

    glm::mat4 modelMatrix(Model* model);
    // Binds the gray or the main program and sets the light and matrix
    // uniforms, each location asked by name.
    void useProgramWithUniforms(bool gray, const glm::mat4& model);
    GLint uniformLocation(bool gray, const char* name);
    // Points "vertex", "normal" and "texCoord" of the bound program at
    // client memory and enables them; the locations go to `locations`.
    void enableClientArrays(bool gray, const void* positions, const void* normals,
                            const void* uvs, GLint locations[3]);
    void setMatrixUniforms(GLint perspective, GLint viewLocation, GLint modelLocation,
                           const glm::mat4& model);
};
