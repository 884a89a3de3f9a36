/*
 * Manages a Model's memory, GL objects and bounds. Geometry arrays come from FbxLargeBlock through
 * allocateArrays or allocateDrawArrays, or are handed in through the setters. Each owned array has
 * a bit in ownedParts and its block size in blockBytes, so release returns exactly what was taken.
 * Views made by copyFrom or the copy constructor clear every bit and so free nothing.
 * createBuffers uploads whatever the arrays hold at that moment, and computeBoundingSphere reads
 * controlPoints and position at the time it is called.
 */
#include "assets/model.h"

#include <GL/glew.h>

#include <cmath>
#include <cstdlib>

#include "assets/image.h"
#include "fbxlargeblock.h"

namespace {
// The box starts here before any point widens it. With no control points, lo stays 100000 and hi
// stays -100000, so the sphere sits at position with radius (100000 + 100000) / 2 = 100000.
const double kBoxStart = 100000.0;
} // namespace

Model::Model()
    : next(nullptr), positions(nullptr), controlPoints(nullptr), controlPointUVs(nullptr),
      controlPointNormals(nullptr), indices(nullptr), controlPointIndices(nullptr),
      usePose(false), texture(0), positionBuffer(0), indexBuffer(0), texCoordBuffer(0),
      normalBuffer(0), vertexArray(0), normals(nullptr), uvs(nullptr), image(nullptr),
      drawCount(0), controlPointCount(0), triangleCount(0), polygonVertexCount(0),
      visible(true), name(nullptr), position(0.0f), rotationAxis(0.0f),
      satelliteAttached(false), satellite(nullptr), boundingSphere{0.0, 0.0, 0.0, 0.0},
      boundingSphereValid(false), ownedParts(0), blockBytes{} {
    pose.id();
}

// Delegating to the default constructor leaves the buffers, vertex array, sphere and next at zero.
// Only geometry, placement, counts and the texture name come from the source.
Model::Model(const Model& source) : Model() { showGeometryOf(source); }

// What every view of a source takes from it: the shared arrays and image,
// the placement, the counts and the texture.
void Model::showGeometryOf(const Model& source) {
    shareArraysOf(source);
    position = source.position;
    rotationAxis = source.rotationAxis;
    drawCount = source.drawCount;
    controlPointCount = source.controlPointCount;
    triangleCount = source.triangleCount;
    polygonVertexCount = source.polygonVertexCount;
    texture = source.texture;
}

Model::~Model() {
    freeArrays();
    releaseTexture();
}

// Negative counts count as zero. With glm's float vectors, each polygon vertex takes 16 + 4 + 12 +
// 12 + 8 + 8 + 4 = 64 bytes, so 3 polygon vertices and 3 control points ask for 3 * 64 + 3 * 16 =
// 240.
size_t Model::arrayBytes(int polygonVertexCount, int controlPointCount) {
    const size_t n = polygonVertexCount > 0 ? static_cast<size_t>(polygonVertexCount) : 0;
    const size_t points = controlPointCount > 0 ? static_cast<size_t>(controlPointCount) : 0;
    const size_t perPolygonVertex = sizeof(glm::vec4) /* positions */ + sizeof(int) /* controlPointIndices */ +
                                    sizeof(glm::vec3) /* normals */ + sizeof(glm::vec3) /* controlPointNormals */ +
                                    sizeof(glm::vec2) /* uvs */ + sizeof(glm::vec2) /* controlPointUVs */ +
                                    sizeof(int) /* indices */;
    return n * perPolygonVertex + points * sizeof(glm::vec4);
}

// The bit's position among the array parts, for the array's block size.
unsigned Model::slotOf(OwnedPart part) { return static_cast<unsigned>(__builtin_ctz(part)); }

template <class T> void Model::releaseArray(T*& array, OwnedPart part) {
    // Only an owned array is freed, with the byte count recorded when it was taken; a shared one
    // is just forgotten. The pointer and bit are cleared either way, so a second release does
    // nothing.
    if (ownedParts & part) FbxLargeBlock::release(array, blockBytes[slotOf(part)]);
    array = nullptr;
    ownedParts &= ~part;
}

// `bytes` is what the array's block was asked for; 0 for a malloc'ed array.
template <class T> void Model::replaceArray(T*& array, OwnedPart part, T* value, size_t bytes) {
    // Releasing first would free the very array being handed in.
    if (value == array && value != nullptr) return; // already held, owned or not
    releaseArray(array, part);
    array = value;
    // Ownership is taken even for a null value, and the slot keeps the size for the later release.
    blockBytes[slotOf(part)] = bytes;
    ownedParts |= part;
}

// Large arrays come from the import's large-block memory: they are written
// all through soon after, and blocks kept from an earlier load are reused.
template <class T> void Model::allocateArray(T*& array, OwnedPart part, int count) {
    // A count of 0 or less gives 0 bytes, so the old array is released and the pointer stays null.
    // Ten vec3 normals ask for 10 * 12 = 120 bytes.
    const size_t bytes = count > 0 ? static_cast<size_t>(count) * sizeof(T) : 0;
    releaseArray(array, part);
    if (bytes > 0) replaceArray(array, part, static_cast<T*>(FbxLargeBlock::allocate(bytes)), bytes);
}

void Model::releaseImage() {
    if (ownedParts & OwnsImage) delete image;
    image = nullptr;
    ownedParts &= ~OwnsImage;
}

void Model::releaseTexture() {
    // The name itself is left as it was and only the bit is cleared, so a view holding its
    // source's name never deletes it.
    if ((ownedParts & OwnsTexture) && texture != 0) glDeleteTextures(1, &texture);
    ownedParts &= ~OwnsTexture;
}

void Model::allocateArrays() {
    // freeArrays also drops an owned image, while the GL texture stays. With n = 7, drawCount is 7
    // and triangleCount is 2. Note that controlPointNormals gets n entries, not controlPointCount.
    freeArrays();
    int n = polygonVertexCount;
    drawCount = n;
    triangleCount = n / 3;
    allocateArray(positions, OwnsPositions, n);
    allocateArray(controlPoints, OwnsControlPoints, controlPointCount);
    allocateArray(controlPointIndices, OwnsControlPointIndices, n);
    allocateArray(normals, OwnsNormals, n);
    allocateArray(controlPointNormals, OwnsControlPointNormals, n);
    allocateArray(uvs, OwnsUVs, n);
    allocateArray(controlPointUVs, OwnsControlPointUVs, n);
    makeIdentityIndices(n);
}

void Model::allocateDrawArrays(int count) {
    // Only the four arrays that createBuffers uploads are made; the control-point arrays stay null
    // and polygonVertexCount is untouched.
    freeArrays();
    drawCount = count;
    triangleCount = count / 3;
    allocateArray(positions, OwnsPositions, count);
    allocateArray(normals, OwnsNormals, count);
    allocateArray(uvs, OwnsUVs, count);
    makeIdentityIndices(count);
}

void Model::makeIdentityIndices(int count) {
    allocateArray(indices, OwnsIndices, count);
    // With a count of 0 the array stays null and the loop does not run.
    for (int i = 0; i < count; ++i) indices[i] = i;
}

void Model::freeArrays() {
    releaseArray(positions, OwnsPositions);
    releaseArray(controlPoints, OwnsControlPoints);
    releaseArray(normals, OwnsNormals);
    releaseArray(controlPointNormals, OwnsControlPointNormals);
    releaseArray(indices, OwnsIndices);
    releaseArray(controlPointIndices, OwnsControlPointIndices);
    releaseArray(uvs, OwnsUVs);
    releaseArray(controlPointUVs, OwnsControlPointUVs);
    // The image goes with the arrays; the texture is left to releaseTexture.
    releaseImage();
}

void Model::createTexture(Image* picture) {
    // Passing in the image already held keeps its ownership as it was, so a view's shared image is
    // not taken over.
    if (picture != image) {
        releaseImage();
        image = picture;
        ownedParts |= OwnsImage;
    }
    releaseTexture();
    // Every call makes a fresh name; the previous one was deleted above only if owned.
    glGenTextures(1, &texture);
    ownedParts |= OwnsTexture;
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    // The image's format serves as both the internal and the pixel format, with one unsigned byte
    // per channel.
    glTexImage2D(GL_TEXTURE_2D, 0, image->getFormat(), image->getWidth(), image->getHeight(), 0,
                 image->getFormat(), GL_UNSIGNED_BYTE, image->getPixels());
    // With the mipmapped minifying filter, GL treats the texture as incomplete until the other
    // levels exist.
    glGenerateMipmap(GL_TEXTURE_2D);
}

namespace {
template <class T> void uploadArray(GLenum target, GLuint& buffer, const T* data, int count) {
    // A negative count uploads an empty store, and the buffer is left bound to target.
    size_t entries = count > 0 ? static_cast<size_t>(count) : 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(target, buffer);
    glBufferData(target, static_cast<GLsizeiptr>(entries * sizeof(T)), data, GL_STATIC_DRAW);
}
} // namespace

// Every per-vertex array holds drawCount entries, whichever allocation made it.
void Model::createBuffers() {
    // glBufferData copies the data, so later changes to the arrays do not reach the GPU.
    uploadArray(GL_ARRAY_BUFFER, positionBuffer, positions, drawCount);
    uploadArray(GL_ARRAY_BUFFER, normalBuffer, normals, drawCount);
    uploadArray(GL_ARRAY_BUFFER, texCoordBuffer, uvs, drawCount);
    uploadArray(GL_ELEMENT_ARRAY_BUFFER, indexBuffer, indices, drawCount);
    // The vertex array is left bound for the caller.
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
}

// A view owns nothing it shares. What the target held before is left as it
// was, unreleased: copies are made into fresh records.
void Model::shareArraysOf(const Model& source) {
    positions = source.positions;
    controlPoints = source.controlPoints;
    controlPointUVs = source.controlPointUVs;
    controlPointNormals = source.controlPointNormals;
    indices = source.indices;
    controlPointIndices = source.controlPointIndices;
    normals = source.normals;
    uvs = source.uvs;
    image = source.image;
    // blockBytes is left as it was; with no bit set, it is never read.
    ownedParts = 0;
}

void Model::copyFrom(const Model& source) {
    // Without this check, a self-copy would clear ownedParts, and nothing would be released at
    // destruction.
    if (&source == this) return;
    showGeometryOf(source);
    // The view draws through the source's buffers and vertex array and never deletes them.
    positionBuffer = source.positionBuffer;
    normalBuffer = source.normalBuffer;
    texCoordBuffer = source.texCoordBuffer;
    indexBuffer = source.indexBuffer;
    vertexArray = source.vertexArray;
    satelliteAttached = source.satelliteAttached;
    // The sphere's values come across, but boundingSphereValid keeps the target's own value.
    for (int i = 0; i < 4; ++i) boundingSphere[i] = source.boundingSphere[i];
    // The view is not linked into the source's list and does not use a pose, whatever the source
    // had.
    next = nullptr;
    usePose = false;
}

// Box of the control points around the Model's own position, widened to
// half the span between the last point wholly in the positive octant and
// the last wholly in the negative one.
void Model::computeBoundingSphere() {
    double radius = 0.0;
    double lo[3] = {kBoxStart, kBoxStart, kBoxStart};
    double hi[3] = {-kBoxStart, -kBoxStart, -kBoxStart};
    glm::vec4 p(0.0f), q(0.0f);
    for (int i = 0; i < controlPointCount; ++i) {
        const glm::vec4& c = controlPoints[i];
        for (int k = 0; k < 3; ++k) {
            if (c[k] < lo[k]) lo[k] = c[k];
            if (c[k] > hi[k]) hi[k] = c[k];
        }
        // These tests are strict, so a point on any axis plane counts as neither. When no point
        // qualifies, p or q stays at the origin.
        if (c.x > 0 && c.y > 0 && c.z > 0) p = c;
        if (c.x < 0 && c.y < 0 && c.z < 0) q = c;
    }
    for (int k = 0; k < 3; ++k) {
        // The centre is offset by position. s is half of |lo| + |hi|: lo = -2 and hi = 4 give
        // centre 1 and s = 3, while lo = 1 and hi = 3 give s = 2 for a half-span of 1.
        boundingSphere[k] = position[k] + (lo[k] + hi[k]) / 2.0;
        double s = (std::fabs(lo[k]) + std::fabs(hi[k])) / 2.0;
        if (s > radius) radius = s;
    }
    // This is computed in float, and it wins only when it is larger than the widest axis.
    double d = glm::length(p - q) / 2.0f;
    if (radius < d) radius = d;
    boundingSphere[3] = radius;
    boundingSphereValid = true;
}

void Model::setPosition(double x, double y, double z) {
    position = glm::vec3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
}

// The setters pass 0 bytes, marking a malloc'ed array, and the Model owns it from then on.
void Model::setPositions(glm::vec4* array) { replaceArray(positions, OwnsPositions, array, 0); }
void Model::setNormals(glm::vec3* array) { replaceArray(normals, OwnsNormals, array, 0); }
void Model::setIndices(int* array) { replaceArray(indices, OwnsIndices, array, 0); }
void Model::setUVs(glm::vec2* array) { replaceArray(uvs, OwnsUVs, array, 0); }

// boundingSphere does not move with the position; computeBoundingSphere must run again for it to
// follow.
void Model::translate(float dx, float dy, float dz) { position += glm::vec3(dx, dy, dz); }

void Model::addToRotationAxis(float dx, float dy, float dz) {
    rotationAxis += glm::vec3(dx, dy, dz);
}

void Model::setRotationAxis(double x, double y, double z) {
    rotationAxis = glm::vec3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
}
