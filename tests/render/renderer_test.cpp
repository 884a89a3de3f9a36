/*
 * Checks how the renderer reports GL errors and what its constructor and initMatrices set. Each
 * error case is queued by a real GL call and then read twice: once by Renderer::checkGlError on
 * standard output, and once by the free printGlErrorToCerr on standard error. Both must print the
 * same text for the same code. The setup test draws nothing; it compares the lamp chosen by level
 * index and the entries of the perspective matrix.
 */
#include "render/renderer.h"

#include <gtest/gtest.h>
#include <string>

#include "render/shaderprogram.h"
#include "render/windowsettings.h"
#include "support/consolecapture.h"
#include "support/glcontext.h"

namespace {

struct ErrorCase {
    GLenum code;
    const char* line;
};

// Raises the wanted error through GL itself where GL can, so the test also
// shows that only one queued code is taken per check.
class GlErrorReport : public ::testing::TestWithParam<ErrorCase> {};

// Queues the given code with a call GL refuses in a known way: an enum glEnable rejects, a
// negative viewport size, glEnd outside glBegin, and a pop of the empty matrix stack. GL_NO_ERROR
// queues nothing.
void raise(GLenum code) {
    switch (code) {
    case GL_INVALID_ENUM: glEnable(0xFFFF); break;
    case GL_INVALID_VALUE: glViewport(0, 0, -1, -1); break;
    case GL_INVALID_OPERATION: glEnd(); break;
    case GL_STACK_UNDERFLOW: glPopMatrix(); break;
    default: break;
    }
}

TEST_P(GlErrorReport, RendererPrintsTheLineOnStandardOutputAndShaderCodeOnStandardError) {
    if (!testsupport::ensureGlContext()) GTEST_SKIP() << "no GL context";
    const ErrorCase& c = GetParam();
    WindowSettings settings;
    Renderer renderer(&settings, 0);

    raise(c.code);
    testsupport::ConsoleCapture out;
    renderer.checkGlError();
    EXPECT_EQ(std::string(c.line), out.finish());

    raise(c.code);
    testsupport::ConsoleCapture err(testsupport::ConsoleCapture::Err);
    printGlErrorToCerr();
    EXPECT_EQ(std::string(c.line), err.finish());
}

// GL_STACK_UNDERFLOW has no text of its own in the report, so it prints the fallback line, and the
// clean case must print nothing at all.
INSTANTIATE_TEST_SUITE_P(
    Codes, GlErrorReport,
    ::testing::Values(ErrorCase{GL_NO_ERROR, ""},
                      ErrorCase{GL_INVALID_ENUM, "GL: enum argument out of range.\n"},
                      ErrorCase{GL_INVALID_VALUE, "GL: Numeric argument out of range.\n"},
                      ErrorCase{GL_INVALID_OPERATION, "GL: Operation illegal in current state.\n"},
                      ErrorCase{GL_STACK_UNDERFLOW, "GL: Unknown error.\n"}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return "code" + std::to_string(info.param.code); });

// Mesa keeps one error flag at a time, so a second check after one error
// must print nothing: each check takes exactly one code.
TEST(GlErrorReport, OneCheckTakesOneCodeAndTheNextFindsNone) {
    if (!testsupport::ensureGlContext()) GTEST_SKIP() << "no GL context";
    WindowSettings settings;
    Renderer renderer(&settings, 0);
    glEnable(0xFFFF);
    testsupport::ConsoleCapture first;
    renderer.checkGlError();
    std::string firstLine = first.finish();
    testsupport::ConsoleCapture second;
    renderer.checkGlError();
    std::string secondLine = second.finish();
    EXPECT_EQ("GL: enum argument out of range.\n", firstLine);
    EXPECT_EQ("", secondLine);
}

TEST(RendererSetup, LightFollowsLevelIndexAndProjectionIsSixtyDegreePerspective) {
    WindowSettings settings;
    settings.setWidth(1024);
    settings.setHeight(768);
    Renderer first(&settings, 0), second(&settings, 1), third(&settings, 7);
    EXPECT_EQ(glm::vec3(0, 20, 10), first.lightPosition);
    // Level 7 gets the same lamp as level 1.
    EXPECT_EQ(glm::vec3(45, 160, -72), second.lightPosition);
    EXPECT_EQ(glm::vec3(45, 160, -72), third.lightPosition);
    EXPECT_EQ(glm::vec4(0.1f, 0.1f, 0.1f, 1), first.ambientColor);

    first.initMatrices();
    glm::mat4 p = first.getProjection();
    // A 60-degree vertical field of view: f = 1/tan(30°) ≈ 1.732, and with aspect 1024/768 ≈ 1.333
    // the x scale is ≈ 1.299. Near 0.1 and far 1000 give p[2][2] = -1000.1/999.9 ≈ -1.0002.
    float f = 1.0f / std::tan(glm::radians(30.0f));
    float aspect = 1024.0f / 768.0f;
    EXPECT_FLOAT_EQ(f / aspect, p[0][0]);
    EXPECT_FLOAT_EQ(f, p[1][1]);
    EXPECT_FLOAT_EQ(-(1000.0f + 0.1f) / (1000.0f - 0.1f), p[2][2]);
    EXPECT_FLOAT_EQ(-2.0f * 1000.0f * 0.1f / (1000.0f - 0.1f), p[3][2]);
    EXPECT_FLOAT_EQ(-1.0f, p[2][3]);
    EXPECT_EQ(0.0f, p[3][3]);
    EXPECT_EQ(glm::mat4(1.0f), first.view);
    EXPECT_EQ(glm::mat4(1.0f), first.modelBase);
}

} // namespace
