/*
 * Opens the game window with a GL context, loads the GL entry points, builds the main program from
 * two shader files along with the particle and gray ShaderProgram objects, and sets the
 * projection. init runs these steps in that order, and it must come before any other call. Models
 * are then either uploaded once into a vertex array and drawn from it, or drawn on each call from
 * client memory. Each model draw path binds a program, sets the light and matrix uniforms from the
 * values held here, draws, and then sets program 0 again.
 */
#include "render/renderer.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "assets/image.h"
#include "assets/model.h"
#include "assets/workingfoldernotice.h"
#include "glfw.h"
#include "render/glerror.h"
#include "render/light.h"
#include "render/shaderprogram.h"
#include "render/windowsettings.h"

namespace {

// One way to ask for a context: the first hintCount pairs each hold a GLFW hint name and its
// value, and successLine is printed when the window opens with them.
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

// Whole text of a file; a file that does not open gives an empty text, and a
// line that names it, since the compiler's complaint will not.
std::string readWholeFile(const char* path) {
    std::ifstream file(path);
    if (!file) {
        std::cout << "Shader file " << path << " could not be read." << std::endl;
        WorkingFolderNotice::fileUnopened(path);
    }
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// An info log of the length GL reports, as text up to its terminating zero.
template <typename GetLength, typename GetLog>
std::string infoLog(GLuint object, GetLength getLength, GetLog getLog) {
    GLint length = 0;
    getLength(object, GL_INFO_LOG_LENGTH, &length);
    // The buffer is one element longer than GL reports and starts all zero, so the text is always
    // terminated. A length of 0 or less gives a one-element buffer and so an empty text, and
    // getLog is not called.
    std::vector<GLchar> buffer(static_cast<size_t>(length > 0 ? length : 0) + 1, 0);
    if (length > 0) getLog(object, length, nullptr, buffer.data());
    return std::string(buffer.data());
}

} // namespace

// Level 0 gets the light at (0, 20, 10), and any other index gets (45, 160, -72). The matrices
// stay identity and the program names stay 0 until init runs.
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

// The order is needed. GLEW can load entry points only once openWindow has made a context current.
// The shaders and both ShaderProgram objects need those entry points. linkProgram attaches the two
// shader names the loaders have just stored. The ShaderProgram paths carry no extension because
// their constructor adds .vert and .frag.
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
    // Any failure here ends the process with status 1, as does failing to open any window below.
    if (glfwInit() == 0) {
        std::cout << "Could not init GLFW!" << std::endl;
        std::cout << "GLFW error: " << glfwLastErrorText() << std::endl;
        std::exit(1);
    }
    std::cout << "GLFW initialized" << std::endl;
    bool opened = false;
    // Attempts run in table order, and the first window that opens ends the loop. For example, if
    // the 3.2 request fails, the 3.0 forward compatible hints are set and tried next.
    for (const WindowAttempt& attempt : kWindowAttempts) {
        for (int i = 0; i < attempt.hintCount; ++i)
            glfwOpenWindowHint(attempt.hints[i][0], attempt.hints[i][1]);
        // Asks for 24 depth bits and 8 stencil bits, in a window rather than full screen, at the
        // size the settings give.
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
    // Needs the context that openWindow made current, which is why init calls it second.
    if (glewInit() != GLEW_OK) {
        std::cout << "Could not init GLEW!" << std::endl;
        std::exit(1);
    }
    std::cout << "GLEW initialized" << std::endl;
}

void Renderer::initGlState() {
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    // The viewport covers the whole window. initMatrices uses the same width and height for the
    // aspect ratio.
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
    // The shader name is stored even when compiling fails. linkProgram therefore still attaches
    // it, and the link error reports the failure.
    std::string source = readWholeFile(path);
    shader = glCreateShader(type);
    const GLchar* text = source.c_str();
    // A null length array makes GL read up to the terminating zero, which c_str provides.
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint status = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    // Success needs both a non-zero status and a name that GL still knows as a shader. Anything
    // else prints the header and the driver's log.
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
    // Bindings take effect only at the next link, so this must come before glLinkProgram. It sends
    // output 0 to the shader's fragColor.
    glBindFragDataLocation(program, 0, "fragColor");
    glLinkProgram(program);
    GLint status = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    // A failed link is reported, but program keeps its name, and the draw paths use it as it is.
    if (status != 0 && glIsProgram(program)) {
        std::cout << "Shader-program linked successfully.\n" << std::endl;
        return;
    }
    std::cout << "Shader-program link error:\n\n"
              << infoLog(program, glGetProgramiv, glGetProgramInfoLog) << std::endl;
}

void Renderer::initMatrices() {
    // Width over height is computed in double and then narrowed: an 800 x 600 window gives an
    // aspect of 1.3333.
    float aspect = static_cast<float>(static_cast<double>(settings->getWidth()) /
                                      static_cast<double>(settings->getHeight()));
    // Uses a 60 degree vertical field of view, a near plane at 0.1 and a far plane at 1000.
    projection = glm::perspective(glm::radians(60.0f), aspect, 0.1f, 1000.0f);
    // modelBase and view start as identity until setModelBase or setView replaces them.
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
    // glTranslatef belongs to the fixed-function matrix stack. A context that has dropped that
    // stack should raise an error, so the printed line shows whether those calls are still
    // accepted.
    std::cout << "Doing illegal operation (glTranslate) now..." << std::endl;
    glTranslatef(1, 0, 0);
    std::cout << (glGetError() != GL_NO_ERROR ? "Illegal operation caused an error message. :)\n"
                                              : "Illegal operation did NOT cause an error message. :(\n")
              << std::endl;
}

void Renderer::checkGlError() {
    // glGetError hands back one pending flag per call, so any further pending errors come out at
    // later checks. Nothing is printed when glErrorText gives null.
    const char* text = glErrorText(glGetError());
    if (text) std::cout << text << std::endl;
}

void Renderer::shutdown() {
    // Deletes the main shaders and program before glfwTerminate, because these GL calls need the
    // context that terminating ends. The particle and gray programs are not deleted here.
    glDeleteShader(vertexShader);
    glDeleteShader(fragmentShader);
    glDeleteProgram(program);
    glfwTerminate();
}

glm::mat4 Renderer::getProjection() { return projection; }

// ---- Model upload and draw paths ----

namespace {

// A shader attribute name and its float count per vertex.
struct VertexAttribute {
    const char* name;
    GLint components;
};

// The vertex arrays of every model, in upload order.
const VertexAttribute kVertexAttributes[3] = {{"vertex", 4}, {"normal", 3}, {"texCoord", 2}};

// Fills, binds and points one attribute buffer of the bound vertex array.
void uploadAttribute(GLuint program, const VertexAttribute& attribute, GLuint& buffer,
                     const void* data, GLsizeiptr bytes) {
    // The vertex array must already be bound. It records, for this location, the buffer bound to
    // GL_ARRAY_BUFFER at the time glVertexAttribPointer runs, with the null pointer meaning offset
    // 0.
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, bytes, data, GL_STATIC_DRAW);
    GLint location = glGetAttribLocation(program, attribute.name);
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, attribute.components, GL_FLOAT, GL_FALSE, 0, nullptr);
}

// Negative counts become zero, and the multiply is done in GLsizeiptr. For example, 2,880 vec4
// positions of 16 bytes each give 46,080 bytes.
GLsizeiptr bytesOf(int count, size_t entrySize) {
    return static_cast<GLsizeiptr>(count > 0 ? count : 0) * static_cast<GLsizeiptr>(entrySize);
}

void disableAttributes(const GLint* locations, int count) {
    for (int i = 0; i < count; ++i) glDisableVertexAttribArray(locations[i]);
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang reports the sanitizer through __has_feature, which is tested in its own nested #if because
// other compilers may lack it. GCC defines __SANITIZE_ADDRESS__ instead.
#define TORVIMO_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TORVIMO_ADDRESS_SANITIZER 1
#endif

// Mesa's software renderer shades the vertices of each draw call into a block
// it allocates for that call and frees after it: 84 bytes a vertex with our
// programs, 242 KB for the ball's 2,880 vertices. The address sanitizer's
// allocator maps every block over 128 KiB afresh and unmaps it when freed
// (some 70 page faults a frame for the ball alone, half the time of a level
// won under it); calls of at most 960 vertices keep the block at 81 KB.
// glibc keeps such blocks in its heap after the first, so the game itself
// draws each model in one call.
#ifdef TORVIMO_ADDRESS_SANITIZER
const GLsizei kVerticesPerDraw = 960;
#else
// Without the sanitizer, one run covers any count, so each model is drawn with a single
// glDrawArrays.
const GLsizei kVerticesPerDraw = std::numeric_limits<GLsizei>::max();
#endif

// Whole triangles in their order, a run of them per call: the same picture.
void drawTriangleRuns(GLsizei vertexCount) {
    // 960 is a multiple of 3, so each run ends on a triangle boundary. Under the sanitizer, 2,880
    // vertices draw as runs starting at 0, 960 and 1,920; otherwise they draw as one call. A count
    // of zero or less draws nothing.
    for (GLsizei first = 0; first < vertexCount;) {
        const GLsizei count = std::min(kVerticesPerDraw, vertexCount - first);
        glDrawArrays(GL_TRIANGLES, first, count);
        first += count;
    }
}

} // namespace

void Renderer::uploadModel(Model* model) {
    // The polygon vertex count sizes all four arrays, so positions, normals, uvs and indices must
    // each hold that many entries.
    int n = model->getPolygonVertexCount();
    // Reports any error left over from earlier calls, so the check at the end speaks only of this
    // upload.
    checkGlError();
    glUseProgram(program);
    glGenVertexArrays(1, &model->vertexArray);
    // Bound before the buffers, so the attribute pointers and the element buffer binding are
    // recorded in this vertex array.
    glBindVertexArray(model->vertexArray);
    uploadAttribute(program, kVertexAttributes[0], model->positionBuffer, model->positions,
                    bytesOf(n, sizeof(glm::vec4)));
    uploadAttribute(program, kVertexAttributes[1], model->normalBuffer, model->normals,
                    bytesOf(n, sizeof(glm::vec3)));
    uploadAttribute(program, kVertexAttributes[2], model->texCoordBuffer, model->uvs,
                    bytesOf(n, sizeof(glm::vec2)));
    // The element buffer stays recorded in the vertex array.
    glGenBuffers(1, &model->indexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, model->indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, bytesOf(n, sizeof(GLuint)), model->indices,
                 GL_STATIC_DRAW);
    // The vertex array is unbound before anything else, since unbinding GL_ELEMENT_ARRAY_BUFFER
    // while it is bound would drop the index buffer from it. Clearing GL_ARRAY_BUFFER afterwards
    // lets the client-array paths read client memory.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glUseProgram(0);
    checkGlError();
}

// The vertex array object ends with the context.
void Renderer::deleteModelBuffers(Model* model) {
    // Only the buffers are deleted; the names held in the model are left as they were.
    glDeleteBuffers(1, &model->positionBuffer);
    glDeleteBuffers(1, &model->normalBuffer);
    glDeleteBuffers(1, &model->texCoordBuffer);
    glDeleteBuffers(1, &model->indexBuffer);
}

// A model placed by physics is drawn at its pose; any other is only moved.
glm::mat4 Renderer::modelMatrix(Model* model) {
    // modelBase is not applied to a posed model. Otherwise, with modelBase at identity and
    // position (1, 2, 3), the result is a translation by (1, 2, 3).
    if (model->usePose) {
        glm::mat4 pose;
        model->pose.getColumnMajor44(glm::value_ptr(pose));
        return pose;
    }
    return glm::translate(modelBase, model->getPosition());
}

void Renderer::setTextureFilter(bool bilinear, int mipmapMode) {
    // Rows pick nearest or linear sampling within a level, and columns pick the mipmap mode: 0 for
    // none, 1 for the nearest level, 2 for a blend of two levels. For example, bilinear with mode
    // 2 gives GL_LINEAR_MIPMAP_LINEAR.
    static const GLint kMinFilters[2][3] = {
        {GL_NEAREST, GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST_MIPMAP_LINEAR},
        {GL_LINEAR, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR},
    };
    // An out-of-range mode leaves both filters of the bound texture unchanged.
    if (mipmapMode < 0 || mipmapMode > 2) return;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, bilinear ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, kMinFilters[bilinear][mipmapMode]);
}

GLint Renderer::uniformLocation(bool gray, const char* name) {
    // The gray ShaderProgram asks its own program, while the main program is asked directly.
    return gray ? grayShader->getUniformLocation(name) : glGetUniformLocation(program, name);
}

void Renderer::setMatrixUniforms(GLint perspectiveLocation, GLint viewLocation,
                                 GLint modelLocation, const glm::mat4& model) {
    glUniformMatrix4fv(perspectiveLocation, 1, GL_FALSE, glm::value_ptr(projection));
    glUniformMatrix4fv(viewLocation, 1, GL_FALSE, glm::value_ptr(view));
    glUniformMatrix4fv(modelLocation, 1, GL_FALSE, glm::value_ptr(model));
}

void Renderer::useProgramWithUniforms(bool gray, const glm::mat4& model) {
    // The program must be in use first, since glUniform writes to the current program. A name the
    // program lacks gives location -1, which glUniform ignores.
    if (gray)
        grayShader->use();
    else
        glUseProgram(program);
    GLint lightPositionLocation = uniformLocation(gray, "light_position");
    GLint lightColorLocation = uniformLocation(gray, "light_color");
    GLint ambientColorLocation = uniformLocation(gray, "ambient_color");
    glUniform3fv(lightPositionLocation, 1, glm::value_ptr(lightPosition));
    glUniform4fv(lightColorLocation, 1, glm::value_ptr(lightColor));
    glUniform4fv(ambientColorLocation, 1, glm::value_ptr(ambientColor));
    GLint perspectiveLocation = uniformLocation(gray, "perspective");
    GLint viewLocation = uniformLocation(gray, "view");
    GLint modelLocation = uniformLocation(gray, "model");
    setMatrixUniforms(perspectiveLocation, viewLocation, modelLocation, model);
}

void Renderer::enableClientArrays(bool gray, const void* positions, const void* normals,
                                  const void* uvs, GLint locations[3]) {
    const void* arrays[3] = {positions, normals, uvs};
    for (int i = 0; i < 3; ++i) {
        const char* name = kVertexAttributes[i].name;
        locations[i] =
            gray ? grayShader->getAttribLocation(name) : glGetAttribLocation(program, name);
        glEnableVertexAttribArray(locations[i]);
    }
    for (int i = 0; i < 3; ++i)
        glVertexAttribPointer(locations[i], kVertexAttributes[i].components, GL_FLOAT, GL_FALSE,
                              0, arrays[i]);
}

void Renderer::drawBufferObjects(Model* model, bool bilinear, int mipmapMode, bool gray) {
    // Checks run before the draw and after the texture set-up and vertex array binding, so an
    // error is reported next to the stage that raised it.
    checkGlError();
    glm::mat4 matrix = modelMatrix(model);
    glBindTexture(GL_TEXTURE_2D, model->texture);
    setTextureFilter(bilinear, mipmapMode);
    checkGlError();
    useProgramWithUniforms(gray, matrix);
    // The attribute pointers recorded by uploadModel come with the vertex array, so nothing is
    // pointed here.
    glBindVertexArray(model->vertexArray);
    checkGlError();
    // Indices run 0 to n-1, so the vertices in order are the same triangles.
    drawTriangleRuns(model->getPolygonVertexCount());
    glBindVertexArray(0);
    glUseProgram(0);
}

// Errors of this path come out at the next check, after the swap at the latest.
void Renderer::drawClientArrays(Model* model, bool bilinear, int mipmapMode, bool gray) {
    // Nothing is uploaded. Positions, normals, uvs and getDrawCount unsigned int indices are read
    // from the model's memory on every call.
    glm::mat4 matrix = modelMatrix(model);
    glBindTexture(GL_TEXTURE_2D, model->texture);
    setTextureFilter(bilinear, mipmapMode);
    useProgramWithUniforms(gray, matrix);
    GLint locations[3];
    enableClientArrays(gray, model->getPositions(), model->getNormals(), model->getUVs(),
                       locations);
    glDrawElements(GL_TRIANGLES, model->getDrawCount(), GL_UNSIGNED_INT, model->getIndices());
    // Disabling the three arrays afterwards keeps a later draw from reading these client pointers.
    disableAttributes(locations, 3);
    glUseProgram(0);
}

void Renderer::setView(glm::mat4 matrix) { view = matrix; }

glm::mat4 Renderer::getView() { return view; }

void Renderer::setModelBase(glm::mat4 matrix) { modelBase = matrix; }

glm::mat4 Renderer::getModelBase() { return modelBase; }

// Sends the image and the control-point arrays on every call, then drops the
// texture again. A model without an image is drawn with what the texture holds.
void Renderer::drawWithTextureUpload(Model* model) {
    // Uses the control-point arrays rather than the polygon arrays that the other paths use,
    // drawing getPolygonVertexCount indices.
    glm::mat4 matrix = modelMatrix(model);
    glBindTexture(GL_TEXTURE_2D, model->texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    Image* picture = model->getImage();
    // The image's format serves as both the internal and the pixel format, with one byte per
    // channel.
    if (picture && picture->getPixels())
        glTexImage2D(GL_TEXTURE_2D, 0, picture->getFormat(), picture->getWidth(),
                     picture->getHeight(), 0, picture->getFormat(), GL_UNSIGNED_BYTE,
                     picture->getPixels());
    useProgramWithUniforms(false, matrix);
    GLint locations[3];
    enableClientArrays(false, model->getControlPoints(), model->controlPointNormals,
                       model->controlPointUVs, locations);
    glDrawElements(GL_TRIANGLES, model->getPolygonVertexCount(), GL_UNSIGNED_INT,
                   model->getControlPointIndices());
    disableAttributes(locations, 3);
    // The texture is deleted right after drawing, which is why the image is uploaded again on each
    // call.
    glDeleteTextures(1, &model->texture);
    glUseProgram(0);
}

void Renderer::drawScreenTriangle() {
    // Read as three vertices of four floats each.
    static const GLfloat kTriangle[12] = {-5.5f, -0.333333f, 0.0f, 5.5f,  -0.333333f, 0.0f,
                                          0.0f,  0.666666f,  5.0f, 1.0f, 0.0f,       0.0f};
    // Depth testing and depth writes are off, so the triangle is neither hidden by nor hides other
    // geometry; both are restored at the end.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glUseProgram(program);
    // Only the vertex attribute is fed and no uniforms are set, so the program's matrices and
    // light keep the values its last draw left.
    GLint location = glGetAttribLocation(program, "vertex");
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, 0, kTriangle);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDisableVertexAttribArray(location);
    glUseProgram(0);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
}

// The marker is drawn unlit and untextured with the particle program.
void Renderer::drawLight(Light* light) {
    // The marker is placed by modelBase translated to the light's position. Only its positions and
    // normals are sent, not its colors.
    glm::mat4 matrix = glm::translate(modelBase, light->getPosition());
    particleShader->use();
    GLint perspectiveLocation = particleShader->getUniformLocation("perspective");
    GLint viewLocation = particleShader->getUniformLocation("view");
    GLint modelLocation = particleShader->getUniformLocation("model");
    setMatrixUniforms(perspectiveLocation, viewLocation, modelLocation, matrix);
    GLint locations[2] = {particleShader->getAttribLocation("vertex"),
                          particleShader->getAttribLocation("normal")};
    glEnableVertexAttribArray(locations[0]);
    glEnableVertexAttribArray(locations[1]);
    glVertexAttribPointer(locations[0], 4, GL_FLOAT, GL_FALSE, 0, light->getMarkerPositions());
    glVertexAttribPointer(locations[1], 3, GL_FLOAT, GL_FALSE, 0, light->getMarkerNormals());
    // Three indices, one triangle, read from the light's client arrays.
    glDrawElements(GL_TRIANGLES, light->getMarkerCount(), GL_UNSIGNED_INT,
                   light->getMarkerIndices());
    disableAttributes(locations, 2);
    particleShader->unuse();
}
