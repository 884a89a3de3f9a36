/*
 * Exercises Model's GL side against a live context, and every test is skipped when testsupport
 * cannot provide one. createTexture is checked to upload an Image as a bound 2D texture with a
 * full mipmap chain, trilinear minification and repeating wrap, and to delete the texture it
 * replaces; deleting the model deletes the last one. Copies made by copyFrom or the copy
 * constructor must not release the source's texture, image or buffers when deleted. createBuffers
 * must fill one buffer per array, sized by the draw count, and leave its vertex array bound.
 */
#include <GL/glew.h>

#include <gtest/gtest.h>

#include <cstring>

#include "assets/image.h"
#include "assets/model.h"
#include "render/pictures.h"
#include "support/glcontext.h"

namespace {

class ModelGl : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testsupport::ensureGlContext()) GTEST_SKIP() << "no GL context";
    }

    // Every texel gets the same four bytes, so each mipmap level, as an average of equal colours,
    // keeps that colour exactly.
    static Image* solidImage(int width, int height, const unsigned char rgba[4]) {
        return rgbaPicture(width, height, [rgba](int, unsigned char* texel) { std::memcpy(texel, rgba, 4); });
    }

    static GLint levelParameter(int level, GLenum name) {
        // Starts at -1 so that a query which writes nothing cannot pass as a size. The query reads
        // whatever texture is bound to GL_TEXTURE_2D at the time.
        GLint value = -1;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, name, &value);
        return value;
    }
};

TEST_F(ModelGl, CreateTextureBuildsFullMipmapChain) {
    const unsigned char teal[4] = {0, 128, 128, 255};
    Model model;
    Image* picture = solidImage(16, 4, teal);
    model.createTexture(picture);
    EXPECT_EQ(model.getImage(), picture);
    ASSERT_NE(model.texture, 0u);

    // The later level and parameter queries read the bound texture, so this check is what ties
    // them to model.texture.
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), model.texture);
    // Each level halves both sides, rounding down but never below 1: 16 x 4, 8 x 2, 4 x 1, 2 x 1,
    // 1 x 1, which is log2(16) + 1 = 5 levels.
    const int widths[] = {16, 8, 4, 2, 1};
    const int heights[] = {4, 2, 1, 1, 1};
    for (int level = 0; level < 5; ++level) {
        EXPECT_EQ(levelParameter(level, GL_TEXTURE_WIDTH), widths[level]) << level;
        EXPECT_EQ(levelParameter(level, GL_TEXTURE_HEIGHT), heights[level]) << level;
    }
    unsigned char smallest[4] = {0, 0, 0, 0};
    glGetTexImage(GL_TEXTURE_2D, 4, GL_RGBA, GL_UNSIGNED_BYTE, smallest);
    EXPECT_EQ(std::memcmp(smallest, teal, 4), 0);

    GLint minFilter = 0, magFilter = 0, wrapS = 0, wrapT = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrapS);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrapT);
    EXPECT_EQ(minFilter, GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(magFilter, GL_LINEAR);
    EXPECT_EQ(wrapS, GL_REPEAT);
    EXPECT_EQ(wrapT, GL_REPEAT);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A second texture replaces the first, which is released with its image.
TEST_F(ModelGl, SecondTextureReplacesTheFirst) {
    const unsigned char red[4] = {255, 0, 0, 255};
    Model* model = new Model();
    model->createTexture(solidImage(2, 2, red));
    GLuint first = model->texture;
    Image* second = solidImage(4, 4, red);
    model->createTexture(second);
    EXPECT_NE(model->texture, first);
    EXPECT_FALSE(glIsTexture(first));
    EXPECT_EQ(model->getImage(), second);
    GLuint last = model->texture;
    delete model;
    EXPECT_FALSE(glIsTexture(last));
}

// Deleting a copy must leave the source's texture, image and buffers alone.
TEST_F(ModelGl, DeletingCopyKeepsSourceTextureAndImage) {
    const unsigned char blue[4] = {0, 0, 255, 255};
    Model source;
    source.allocateDrawArrays(3);
    source.createTexture(solidImage(2, 2, blue));
    source.createBuffers();
    Model* copy = new Model();
    copy->copyFrom(source);
    Model* constructed = new Model(source);
    EXPECT_EQ(copy->texture, source.texture);
    delete copy;
    delete constructed;
    EXPECT_TRUE(glIsTexture(source.texture));
    EXPECT_TRUE(glIsBuffer(source.positionBuffer));
    EXPECT_EQ(source.getImage()->getPixels()[2], 255);
}

TEST_F(ModelGl, CreateBuffersUploadsEachArrayWhole) {
    Model model;
    model.allocateDrawArrays(6);
    for (int i = 0; i < 6; ++i) {
        model.getPositions()[i] = glm::vec4(float(i), 0, 0, 1);
        model.getNormals()[i] = glm::vec3(0, 1, 0);
        model.getUVs()[i] = glm::vec2(0.5f);
    }
    model.createBuffers();
    struct Expect {
        GLenum target;
        GLuint buffer;
        GLint bytes;
    } expects[] = {{GL_ARRAY_BUFFER, model.positionBuffer, 6 * 16},
                   {GL_ARRAY_BUFFER, model.normalBuffer, 6 * 12},
                   {GL_ARRAY_BUFFER, model.texCoordBuffer, 6 * 8},
                   {GL_ELEMENT_ARRAY_BUFFER, model.indexBuffer, 6 * 4}};
    GLint boundArray = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &boundArray);
    EXPECT_EQ(static_cast<GLuint>(boundArray), model.vertexArray);
    // The vertex array is unbound first, because binding GL_ELEMENT_ARRAY_BUFFER below while it is
    // bound would change the model's vertex array state.
    glBindVertexArray(0);
    for (const Expect& e : expects) {
        glBindBuffer(e.target, e.buffer);
        GLint size = 0;
        glGetBufferParameteriv(e.target, GL_BUFFER_SIZE, &size);
        EXPECT_EQ(size, e.bytes);
    }
    int lastIndex = -1;
    // Byte offset 5 * 4 is the sixth 4-byte index; allocateDrawArrays fills identity indices, so
    // it reads 5.
    glGetBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 5 * 4, 4, &lastIndex);
    EXPECT_EQ(lastIndex, 5);
    GLuint names[] = {model.positionBuffer, model.normalBuffer, model.texCoordBuffer,
                      model.indexBuffer};
    glDeleteBuffers(4, names);
    glDeleteVertexArrays(1, &model.vertexArray);
}

} // namespace
