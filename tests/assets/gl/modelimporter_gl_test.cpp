// The import gives each mesh the diffuse textures of its materials as GL
// textures; the last texture found wins.
#include <GL/glew.h>

#include <gtest/gtest.h>

#include <cstdio>

#include "assets/image.h"
#include "assets/model.h"
#include "assets/modelimporter.h"
#include "support/consolecapture.h"
#include "support/glcontext.h"
#include "assets/testfiles.h"

namespace {

// materials.fbx names its texture files relative to the working directory.
void writePicture(const char* name, int width, int height) {
    testfiles::Bytes rows = testfiles::bmpRows(width, height, 3, [](int, int) { return testfiles::Bytes{10, 20, 30}; });
    testfiles::writeFile(name, testfiles::bmpFile(width, height, 24, {}, rows));
}

TEST(ModelImporterGl, TheLastDiffuseTextureOfTheLastMaterialWins) {
    if (!testsupport::ensureGlContext()) GTEST_SKIP() << "no GL context";
    const char* files[] = {"fbxtest_first.bmp", "fbxtest_second_a.bmp", "fbxtest_second_b.bmp", "fbxtest_specular.bmp"};
    const int widths[] = {2, 4, 8, 16};
    for (int i = 0; i < 4; ++i) writePicture(files[i], widths[i], 2);

    ModelImporter importer;
    testsupport::ConsoleCapture capture;
    importer.loadFile("../tests/data/fbx/materials.fbx", false);
    capture.finish();
    for (const char* file : files) std::remove(file);

    Model* painted = importer.firstModel;
    ASSERT_NE(painted, nullptr);
    ASSERT_NE(painted->getImage(), nullptr);
    EXPECT_EQ(painted->getImage()->getWidth(), 8);  // fbxtest_second_b.bmp
    EXPECT_EQ(painted->getImage()->getFormat(), GL_RGBA);
    ASSERT_NE(painted->texture, 0u);
    EXPECT_TRUE(glIsTexture(painted->texture));
    glBindTexture(GL_TEXTURE_2D, painted->texture);
    GLint width = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(width, 8);

    // Its only texture hangs on "SpecularColor": no texture at all.
    Model* shiny = painted->getNext();
    ASSERT_NE(shiny, nullptr);
    EXPECT_EQ(shiny->texture, 0u);
    EXPECT_EQ(shiny->getImage(), nullptr);
}

} // namespace
