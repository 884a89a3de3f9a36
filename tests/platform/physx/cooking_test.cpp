// Cooking meshes into a stream and reading them back, and refusing streams
// that are not whole, consistent cooked meshes.
#include <gtest/gtest.h>

#include <cstring>

#include "physxtestkit.h"

using physxtest::ByteStream;
using physxtest::FloorMesh;

namespace {

// Each test gets a fresh SDK in SetUp and releases it in TearDown. Because of this,
// getNbTriangleMeshes counts only the meshes made in that test, and the tests use it to check that
// refused reads create nothing.
class Cooking : public ::testing::Test {
protected:
    void SetUp() override { sdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION); }
    void TearDown() override { sdk->release(); }

    // Takes the bytes by value and wraps them in a ByteStream for createTriangleMesh. The tests
    // below expect a null result whenever the stream is refused.
    NxTriangleMesh* readTriangleMesh(std::vector<uint8_t> bytes) {
        ByteStream in(std::move(bytes));
        return sdk->createTriangleMesh(in);
    }

    NxPhysicsSDK* sdk = nullptr;
};

// The frustum of a square of side 3 at height -0.75 under one of side 1.5 at
// height 0.75.
const float kFrustum[8][3] = {{1.5f, -0.75f, -1.5f}, {-1.5f, -0.75f, -1.5f}, {-1.5f, -0.75f, 1.5f},
                              {1.5f, -0.75f, 1.5f},  {0.75f, 0.75f, -0.75f}, {-0.75f, 0.75f, -0.75f},
                              {-0.75f, 0.75f, 0.75f}, {0.75f, 0.75f, 0.75f}};

// Gives eight points packed three floats apart and no triangles. NX_CF_COMPUTE_CONVEX asks cooking
// to build the hull from the points alone.
NxConvexMeshDesc frustumDesc() {
    NxConvexMeshDesc d;
    d.numVertices = 8;
    d.pointStrideBytes = 12;
    d.points = kFrustum;
    d.flags = NX_CF_COMPUTE_CONVEX;
    return d;
}

} // namespace

// The points go in 16 bytes apart with a fourth float, and the saved descriptor must hand them
// back packed as x, y, z, 12 bytes apart, with the extra float dropped.
TEST_F(Cooking, TriangleMeshComesBackAsCookedWith16BytePoints) {
    // Points of four floats (x, y, z, 1), as the game's models hand them over.
    const float points[4][4] = {{0, 0, 0, 1}, {4, 0, 0, 1}, {4, 0, 4, 1}, {0, 2, 4, 1}};
    const int triangles[2][3] = {{0, 2, 1}, {0, 3, 2}};
    NxTriangleMeshDesc desc;
    desc.numVertices = 4;
    desc.pointStrideBytes = 16;
    desc.points = points;
    desc.numTriangles = 2;
    desc.triangleStrideBytes = 12;
    desc.triangles = triangles;
    ByteStream out;
    ASSERT_TRUE(NxCookTriangleMesh(desc, out));

    NxTriangleMesh* mesh = readTriangleMesh(out.bytes);
    ASSERT_NE(mesh, nullptr);
    NxTriangleMeshDesc saved;
    ASSERT_TRUE(mesh->saveToDesc(saved));
    ASSERT_EQ(saved.numVertices, 4u);
    ASSERT_EQ(saved.numTriangles, 2u);
    ASSERT_EQ(saved.pointStrideBytes, 12u);
    ASSERT_EQ(saved.triangleStrideBytes, 12u);
    const float* savedPoints = static_cast<const float*>(saved.points);
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 3; ++k) EXPECT_EQ(savedPoints[i * 3 + k], points[i][k]);
    const NxU32* savedTriangles = static_cast<const NxU32*>(saved.triangles);
    // Walks the 2×3 index array flat: for i = 4 it compares against triangles[1][1], which is 3,
    // and each input int must come back as the same NxU32.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(savedTriangles[i], (NxU32)triangles[i / 3][i % 3]);
    // One read of one cooked stream leaves exactly one mesh in the SDK.
    EXPECT_EQ(sdk->getNbTriangleMeshes(), 1u);
}

// A triangle stride of 6 is three 2-byte indices. Flipping swaps each triangle's second and third
// index, so {0,2,1} comes back as {0,1,2} and {1,2,3} as {1,3,2}, read back as 32-bit indices.
TEST_F(Cooking, SixteenBitIndicesAndFlippedNormalsAreHonoured) {
    FloorMesh floor(1.0f);
    const NxU16 shortTriangles[] = {0, 2, 1, 1, 2, 3};
    NxTriangleMeshDesc desc = floor.desc();
    desc.flags = NX_MF_16_BIT_INDICES | NX_MF_FLIPNORMALS;
    desc.triangleStrideBytes = 6;
    desc.triangles = shortTriangles;
    ByteStream out;
    ASSERT_TRUE(NxCookTriangleMesh(desc, out));
    NxTriangleMesh* mesh = readTriangleMesh(out.bytes);
    ASSERT_NE(mesh, nullptr);
    NxTriangleMeshDesc saved;
    mesh->saveToDesc(saved);
    const NxU32* t = static_cast<const NxU32*>(saved.triangles);
    const NxU32 flipped[] = {0, 1, 2, 1, 3, 2};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(t[i], flipped[i]);
}

// Each of the three descriptors breaks one rule. An index of 4 names a point that does not exist,
// flat float 7 is the y of point 2 and is set to infinity, and the third has no point array at
// all.
TEST_F(Cooking, RefusesIndicesOutsideThePointsAndPointsThatAreNotFinite) {
    FloorMesh outside(1.0f);
    outside.triangles[4] = 4;  // only points 0 to 3 exist
    FloorMesh notFinite(1.0f);
    notFinite.points[7] = std::numeric_limits<float>::infinity();
    FloorMesh invalid(1.0f);
    NxTriangleMeshDesc invalidDesc = invalid.desc();
    invalidDesc.points = nullptr;
    for (const NxTriangleMeshDesc& desc : {outside.desc(), notFinite.desc(), invalidDesc}) {
        ByteStream out;
        EXPECT_FALSE(NxCookTriangleMesh(desc, out));
        // A refused cook must also leave the output stream empty, with no partial header written.
        EXPECT_TRUE(out.bytes.empty());
    }
}

// Tries every prefix of a good stream, from zero bytes up to one byte short. Only the read of the
// whole stream may create a mesh, so one mesh is left at the end.
TEST_F(Cooking, EveryTruncationOfACookedMeshIsRefused) {
    std::vector<uint8_t> whole = physxtest::cookFloor(5.0f);
    ASSERT_NE(readTriangleMesh(whole), nullptr);
    for (size_t length = 0; length < whole.size(); ++length) {
        std::vector<uint8_t> cut(whole.begin(), whole.begin() + length);
        EXPECT_EQ(readTriangleMesh(cut), nullptr) << "cut at " << length;
    }
    EXPECT_EQ(sdk->getNbTriangleMeshes(), 1u);
}

TEST_F(Cooking, ForgedStreamsAreRefused) {
    const std::vector<uint8_t> whole = physxtest::cookFloor(5.0f);
    // The offsets read the cooked floor as a word at 0, the point count at 8, the triangle count
    // at 12, and points from 16 at 12 bytes each. Four points end at 16 + 48 = 64, where the first
    // index starts.
    const size_t kPointCount = 8, kTriangleCount = 12, kFirstIndex = 16 + 4 * 12;
    // Copies the good stream and overwrites one 32-bit word in native byte order, so each case
    // changes exactly one field.
    auto withDword = [&](size_t offset, NxU32 value) {
        std::vector<uint8_t> forged = whole;
        std::memcpy(forged.data() + offset, &value, sizeof(value));
        return forged;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"point count beyond the data", withDword(kPointCount, 1000000)},
        {"point count beyond any mesh", withDword(kPointCount, 0xFFFFFFFFu)},
        {"triangle count beyond the data", withDword(kTriangleCount, 3)},
        {"index beyond the points", withDword(kFirstIndex, 4)},
        {"wrong kind", withDword(0, 0x12345678)},
    };
    for (const Case& c : cases) EXPECT_EQ(readTriangleMesh(c.bytes), nullptr) << c.what;
    ByteStream convex;
    ASSERT_TRUE(NxCookConvexMesh(frustumDesc(), convex));
    // A cooked convex mesh is a different kind of stream and must not read as a triangle mesh.
    // Since no read in this test succeeds, the mesh count stays 0.
    EXPECT_EQ(readTriangleMesh(convex.bytes), nullptr);
    EXPECT_EQ(sdk->getNbTriangleMeshes(), 0u);
}

TEST_F(Cooking, ConvexHullOfTheFrustumKeepsItsCornersAndVolume) {
    ByteStream out;
    ASSERT_TRUE(NxCookConvexMesh(frustumDesc(), out));
    NxConvexMesh* mesh = sdk->createConvexMesh(out);
    ASSERT_NE(mesh, nullptr);
    NxConvexMeshDesc saved;
    ASSERT_TRUE(mesh->saveToDesc(saved));
    EXPECT_EQ(saved.numVertices, 8u);
    // Six faces, four of them quads, need at least 12 triangles, and the hull may split them
    // further.
    EXPECT_GE(saved.numTriangles, 12u);

    // Density 1: the mass is the volume, h/3 (A1 + A2 + sqrt(A1 A2)).
    NxSceneDesc sceneDesc;
    NxScene* scene = sdk->createScene(sceneDesc);
    NxConvexShapeDesc shape;
    shape.meshData = mesh;
    // Raising the shape by 0.75 puts the frustum's base at the actor's origin. This does not
    // change the mass.
    shape.localPose.t.set(0, 0.75f, 0);
    NxBodyDesc body;
    NxActorDesc actor;
    actor.shapes.pushBack(&shape);
    actor.body = &body;
    actor.density = 1.0f;
    NxActor* pActor = scene->createActor(actor);
    ASSERT_NE(pActor, nullptr);
    // With A1 = 3² = 9, A2 = 1.5² = 2.25, sqrt(A1 A2) = 4.5 and h = 1.5, the expected mass is 0.5
    // × 15.75 = 7.875.
    EXPECT_NEAR(pActor->getMass(), 1.5f / 3.0f * (9.0f + 2.25f + 4.5f), 1e-4f);
    EXPECT_EQ(pActor->getShapes()[0]->getType(), NX_SHAPE_CONVEX);
    // The shape must hold the very mesh object that was passed in meshData, not a copy.
    EXPECT_EQ(&pActor->getShapes()[0]->isConvexMesh()->getConvexMesh(), mesh);
}

// All four points lie in the plane y = 0, so they enclose no volume and cooking the hull must
// fail.
TEST_F(Cooking, FlatPointSetsHaveNoHull) {
    const float flat[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
    NxConvexMeshDesc desc = frustumDesc();
    desc.numVertices = 4;
    desc.points = flat;
    ByteStream out;
    EXPECT_FALSE(NxCookConvexMesh(desc, out));
}
