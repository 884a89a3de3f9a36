// The import gives each mesh the diffuse texture of its materials as a GL
// texture; the last texture found wins, and only it is loaded.
#include <GL/glew.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "assets/assimpcheck.h"
#include "assets/image.h"
#include "assets/model.h"
#include "assets/modelimporter.h"
#include "platform/fbx/fbxtestwriter.h"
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

// Each texture found would replace the one before it at once, so only the
// one that stands is loaded: a material naming 300 missing pictures and then
// one that is there reports none of the missing ones and shows the last.
TEST(ModelImporterGl, LoadsOnlyTheTextureThatStands) {
    if (!testsupport::ensureGlContext()) GTEST_SKIP() << "no GL context";
    const std::string picture = testfiles::scratchPath("stands.bmp");
    writePicture(picture.c_str(), 4, 2);
    fbxtest::SceneRecords scene;
    const int64_t node = scene.addNode("Painted", 0);
    scene.addMesh(node, {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, -3});
    const int64_t material = scene.addMaterial(node, "Many");
    for (int i = 0; i < 300; ++i) scene.addTexture(material, "DiffuseColor", "fbxtest_missing" + std::to_string(i) + ".png");
    scene.addTexture(material, "DiffuseColor", picture);
    const std::string path = testfiles::scratchPath("textures.fbx");
    fbxtest::saveFile(path, fbxtest::writeBinary(scene.records(), {7400, true}));

    ModelImporter importer;
    testsupport::ConsoleCapture capture;
    importer.loadFile(path.c_str(), false);
    const std::string console = capture.finish();
    std::remove(picture.c_str());
    EXPECT_EQ(console.find("fbxtest_missing"), std::string::npos) << console.substr(0, 400);
    ASSERT_NE(importer.firstModel, nullptr);
    ASSERT_NE(importer.firstModel->getImage(), nullptr);
    EXPECT_EQ(importer.firstModel->getImage()->getWidth(), 4);
    EXPECT_TRUE(glIsTexture(importer.firstModel->texture));
}

// Every model file of the game, textures included, as Assimp reads it.
TEST(ModelImporterGl, ReadsTheGamesModelsAsAssimpDoes) {
    if (!testsupport::ensureGlContext()) GTEST_SKIP() << "no GL context";
    const char* names[] = {"level1", "level2_5", "sphere", "crate", "bigCrate", "gem2", "door", "door3",
                           "cylenemy", "nullquad", "orb", "mace", "skybox", "coneEnemy"};
    for (const char* name : names) {
        const std::string path = std::string("../models/") + name + ".FBX";
        SCOPED_TRACE(path);
        ModelImporter importer;
        testsupport::ConsoleCapture capture;
        importer.loadFile(path.c_str(), false);
        std::string console = capture.finish();
        EXPECT_EQ(console.find("Probleme"), std::string::npos) << console;
        std::vector<Model*> models;
        for (Model* m = importer.firstModel; m != nullptr; m = m->getNext()) models.push_back(m);
        ASSERT_FALSE(models.empty());
        std::vector<assimpcheck::AssimpMesh> theirs = assimpcheck::readWithAssimp(path);
        assimpcheck::expectSameGeometry(models, theirs);
        std::vector<std::string> textures = assimpcheck::ourDiffuseTextures(path);
        ASSERT_EQ(textures.size(), models.size());
        for (size_t i = 0; i < models.size() && i < theirs.size(); ++i) {
            EXPECT_EQ(textures[i], theirs[i].texture) << "mesh " << i;
            EXPECT_EQ(models[i]->texture != 0, !textures[i].empty()) << "mesh " << i;
        }
    }
}

} // namespace
