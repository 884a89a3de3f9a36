/*
 * Checks ShaderProgram's build from a base path, which reads base + .vert and base + .frag,
 * compiles both and links them, and checks the two file helpers. A missing file is reported on
 * standard error before any GL object exists. Compile and link failures go to standard output,
 * with the compiler's log between them. Temporary files give each case its own pair, and the
 * game's own pairs are built from ../src/shader, relative to the working directory.
 */
#include "render/shaderprogram.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

#include "support/consolecapture.h"
#include "support/glcontext.h"

namespace {

const char* kGoodVertex =
    "#version 330\nin vec4 vertex;\nvoid main() { gl_Position = vertex; }\n";
const char* kGoodFragment = "#version 330\nout vec4 color;\nvoid main() { color = vec4(1.0); }\n";
const char* kBrokenFragment = "#version 330\nout vec4 color;\nvoid main() { color = nonsense; }\n";

// Shader files under a temporary base path, removed again at the end.
class ShaderFiles : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testsupport::ensureGlContext()) GTEST_SKIP() << "no GL context";
        // mkstemp only reserves a unique name; the empty file is closed and removed so base itself
        // never exists, and the tests write base.vert and base.frag beside it.
        char name[] = "/tmp/tv_shaderXXXXXX";
        int fd = mkstemp(name);
        close(fd);
        std::remove(name);
        base = name;
    }
    // Removing a file that was never written just fails quietly, so each test may write either
    // file or both.
    void TearDown() override {
        std::remove((base + ".vert").c_str());
        std::remove((base + ".frag").c_str());
    }
    void write(const std::string& extension, const char* text) {
        std::ofstream(base + extension) << text;
    }
    std::string base;
};

TEST_F(ShaderFiles, MissingVertexFileGivesOneLineOnStandardErrorAndNoGlObject) {
    write(".frag", kGoodFragment);
    testsupport::ConsoleCapture err(testsupport::ConsoleCapture::Err);
    testsupport::ConsoleCapture out(testsupport::ConsoleCapture::Out);
    ShaderProgram program(base, false);
    std::string outText = out.finish();
    EXPECT_EQ("Vertex shader file " + base + ".vert does not exist.\n", err.finish());
    EXPECT_EQ("", outText);
    // The vertex file is checked first and the fragment source is never read, so all three GL
    // names stay 0.
    EXPECT_FALSE(program.ok);
    EXPECT_EQ(0u, program.vertexShader);
    EXPECT_EQ(0u, program.fragmentShader);
    EXPECT_EQ(0u, program.program);
    EXPECT_TRUE(program.fragmentSource.empty());
}

TEST_F(ShaderFiles, MissingFragmentFileIsNamedWithItsWholePath) {
    write(".vert", kGoodVertex);
    testsupport::ConsoleCapture err(testsupport::ConsoleCapture::Err);
    ShaderProgram program(base, false);
    EXPECT_EQ("Fragment shader file " + base + ".frag does not exist.\n", err.finish());
    // No shader is compiled until both files are found, even though the vertex file here is valid.
    EXPECT_EQ(0u, program.vertexShader);
}

TEST_F(ShaderFiles, BrokenFragmentReportsCompileAndLinkFailureOnStandardOutput) {
    write(".vert", kGoodVertex);
    write(".frag", kBrokenFragment);
    testsupport::ConsoleCapture out(testsupport::ConsoleCapture::Out);
    ShaderProgram program(base, false);
    std::string text = out.finish();
    size_t compile = text.find("Shader compilation failed.\n");
    size_t link = text.find("Shader linking failed.\n");
    ASSERT_NE(std::string::npos, compile) << text;
    ASSERT_NE(std::string::npos, link) << text;
    EXPECT_LT(compile, link);
    // A gap longer than the first message means the compiler's log was printed between the two
    // lines.
    EXPECT_GT(link - compile, std::string("Shader compilation failed.\n").size()) << "log missing";
    EXPECT_EQ(0u, program.program);
    EXPECT_FALSE(program.ok);
    // The failed fragment shader keeps its GL name; only the program is left at 0.
    EXPECT_NE(0u, program.fragmentShader);
}

TEST_F(ShaderFiles, GoodPairLinksSilentlyAndAnswersLocationsByName) {
    write(".vert", kGoodVertex);
    write(".frag", kGoodFragment);
    testsupport::ConsoleCapture out(testsupport::ConsoleCapture::Out);
    ShaderProgram program(base, false);
    EXPECT_EQ("", out.finish());
    EXPECT_TRUE(program.ok);
    EXPECT_NE(0u, program.program);
    // The only input, vertex, gets location 0, and names the shaders do not declare answer -1.
    EXPECT_EQ(0, program.getAttribLocation("vertex"));
    EXPECT_EQ(-1, program.getAttribLocation("normal"));
    EXPECT_EQ(-1, program.getUniformLocation("model"));
}

TEST(ShaderFilesOfTheGame, AllFourProgramsBuild) {
    if (!testsupport::ensureGlContext()) GTEST_SKIP() << "no GL context";
    for (const char* base : {"../src/shader/simple_shader", "../src/shader/shader_gray",
                             "../src/shader/particleShader", "../src/shader/minimal"}) {
        ShaderProgram program(base, false);
        EXPECT_TRUE(program.ok) << base;
    }
}

TEST(ShaderFilesOfTheGame, GrayProgramReadsItsInputsWhereTheMainProgramDoes) {
    if (!testsupport::ensureGlContext()) GTEST_SKIP() << "no GL context";
    ShaderProgram main("../src/shader/simple_shader", false);
    ShaderProgram gray("../src/shader/shader_gray", false);
    for (const char* name : {"vertex", "normal", "texCoord"}) {
        EXPECT_NE(-1, main.getAttribLocation(name)) << name;
        // Equal locations let one attribute setup feed either program when a draw asks for gray.
        EXPECT_EQ(main.getAttribLocation(name), gray.getAttribLocation(name)) << name;
    }
}

TEST(FileHelpers, ReadFileReturnsWholeTextAndFileExistsTellsMissingFromPresent) {
    char name[] = "/tmp/tv_fileXXXXXX";
    int fd = mkstemp(name);
    close(fd);
    std::ofstream(name) << "line one\nline two";
    EXPECT_TRUE(fileExists(name));
    // The text comes back unchanged, with no newline added after the last line.
    EXPECT_EQ("line one\nline two", readFile(name));
    std::remove(name);
    EXPECT_FALSE(fileExists(name));
}

} // namespace
