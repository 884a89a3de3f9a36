/*
 * Tests Model's CPU-side records without a GL context. computeBoundingSphere is checked on chosen
 * control points for its centre, its radius and its valid flag. allocateArrays and
 * allocateDrawArrays are checked for array sizes, triangle counts and identity indices. copyFrom
 * and the copy constructor are checked for which state they share with the source by pointer,
 * which they copy, and which they keep or reset, and deleting or reshaping a copy must leave the
 * source's arrays readable. The last test covers the placement, rotation axis and visibility
 * setters.
 */
#include "assets/model.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct SphereCase {
    const char* name;
    std::vector<glm::vec4> points;
    glm::vec3 position;
    double centre[3];
    double radius;
};

void PrintTo(const SphereCase& c, std::ostream* os) { *os << c.name; }

// With a polygon vertex count of zero, only the control points written here are there for
// computeBoundingSphere to use.
void fillControlPoints(Model& model, const std::vector<glm::vec4>& points) {
    model.setControlPointCount(static_cast<int>(points.size()));
    model.setPolygonVertexCount(0);
    model.allocateArrays();
    for (size_t i = 0; i < points.size(); ++i) model.getControlPoints()[i] = points[i];
}

class BoundingSphere : public ::testing::TestWithParam<SphereCase> {};

// Each case fixes the points and position and states the centre and radius. For SymmetricCube the
// span from (-1,-1,-1,1) to (1,1,1,1) is sqrt(12), half of it 1.7320508; for OneOctantCountsW the
// span to (0,0,0,0) is sqrt(0.75 + 1), half of it 0.6614378.
TEST_P(BoundingSphere, MatchesBoxAndOctantSpan) {
    const SphereCase& c = GetParam();
    Model model;
    fillControlPoints(model, c.points);
    model.setPosition(c.position.x, c.position.y, c.position.z);
    model.computeBoundingSphere();
    EXPECT_TRUE(model.boundingSphereValid);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(model.getBoundingCenter()[k], c.centre[k], 1e-5) << k;
    EXPECT_NEAR(model.getBoundingRadius(), c.radius, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BoundingSphere,
    ::testing::Values(
        // The start box is never narrowed: radius 100000 around the position.
        SphereCase{"NoControlPoints", {}, {1, 2, 3}, {1, 2, 3}, 100000.0},
        // Half the span from the negative to the positive corner beats the box.
        SphereCase{"SymmetricCube", {{1, 1, 1, 1}, {-1, -1, -1, 1}}, {0, 0, 0}, {0, 0, 0}, 1.7320508},
        // One octant only: the span runs to (0,0,0,0), so w adds to the length.
        SphereCase{"OneOctantCountsW", {{0.5f, 0.5f, 0.5f, 1}}, {0, 0, 0}, {0.5, 0.5, 0.5}, 0.6614378},
        // Extents count from zero: a box from 10 to 20 gives 15, not 5.
        SphereCase{"AbsoluteExtents", {{10, 0, 0, 1}, {20, 0, 0, 1}}, {0, 0, 0}, {15, 0, 0}, 15.0},
        // A zero coordinate is not positive: the first point never becomes p.
        SphereCase{"ZeroIsOutsideOctant", {{0, 0.5f, 0.5f, 1}, {-0.5f, -0.5f, -0.5f, 1}}, {0, 0, 0},
                   {-0.25, 0, 0}, 0.6614378},
        // The last point inside the octant wins, not the farthest.
        SphereCase{"LastOctantPointWins", {{-1, -1, -1, 1}, {1, 1, 1, 1}, {0.1f, 0.1f, 0.1f, 1}},
                   {0, 0, 0}, {0, 0, 0}, 1.0},
        // The centre adds the model's own position to the box centre.
        SphereCase{"PlacedModel", {{10, 0, 0, 1}, {20, 0, 0, 1}}, {100, -5, 2}, {115, -5, 2}, 15.0}),
    [](const ::testing::TestParamInfo<SphereCase>& info) { return std::string(info.param.name); });

struct ArrayCase {
    int polygonVertices;
    int controlPoints;
};

class AllocateArrays : public ::testing::TestWithParam<ArrayCase> {};

// Writing every slot up to the stated counts touches the full length each array must have, so an
// array allocated short would be written past its end. Triangle counts round down: 7 vertices give
// 2.
TEST_P(AllocateArrays, CountsAndIdentityIndices) {
    const ArrayCase& c = GetParam();
    Model model;
    model.setControlPointCount(c.controlPoints);
    model.setPolygonVertexCount(c.polygonVertices);
    model.allocateArrays();
    EXPECT_EQ(model.getDrawCount(), c.polygonVertices);
    EXPECT_EQ(model.getTriangleCount(), c.polygonVertices / 3);
    for (int i = 0; i < c.polygonVertices; ++i) {
        ASSERT_EQ(model.getIndices()[i], i);
        model.getPositions()[i] = glm::vec4(float(i));
        model.getNormals()[i] = glm::vec3(float(i));
        model.getUVs()[i] = glm::vec2(float(i));
        model.getControlPointIndices()[i] = i;
        model.controlPointNormals[i] = glm::vec3(float(i));
        model.controlPointUVs[i] = glm::vec2(float(i));
    }
    for (int i = 0; i < c.controlPoints; ++i) model.getControlPoints()[i] = glm::vec4(float(i));
    EXPECT_EQ(model.getImage(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Counts, AllocateArrays,
                         ::testing::Values(ArrayCase{9, 5}, ArrayCase{7, 3}, ArrayCase{0, 0}));

TEST(ModelArrays, DrawArraysHaveNoControlPoints) {
    Model model;
    // Eight vertices give 8 / 3 = 2 triangles. Draw arrays come with positions, normals, UVs and
    // indices but no control point arrays.
    model.allocateDrawArrays(8);
    EXPECT_EQ(model.getDrawCount(), 8);
    EXPECT_EQ(model.getTriangleCount(), 2);
    EXPECT_EQ(model.getControlPoints(), nullptr);
    EXPECT_EQ(model.getControlPointIndices(), nullptr);
    ASSERT_NE(model.getPositions(), nullptr);
    ASSERT_NE(model.getNormals(), nullptr);
    ASSERT_NE(model.getUVs(), nullptr);
    EXPECT_EQ(model.getIndices()[7], 7);
    // After freeArrays the released arrays read as null, not as dangling pointers.
    model.freeArrays();
    EXPECT_EQ(model.getPositions(), nullptr);
    EXPECT_EQ(model.getIndices(), nullptr);
}

// A source with every array filled and game state unlike a fresh record's.
class ModelCopy : public ::testing::Test {
protected:
    int satelliteA = 0, satelliteB = 0, neighbour = 0;
    Model* source = nullptr;

    // Gives the address of an int as a Satellite pointer that these tests only compare, so the
    // source and a copy carry distinct markers.
    Satellite* fakeSatellite(int& marker) { return reinterpret_cast<Satellite*>(&marker); }

    void SetUp() override {
        source = new Model();
        source->setControlPointCount(3);
        source->setPolygonVertexCount(6);
        source->allocateArrays();
        // These three points span x from -3 to 2 and y and z from -3 to 1, so the box centre is
        // (-0.5, -1, -1); placed at (4, 5, 6), the source's centre x is 3.5.
        source->getControlPoints()[0] = glm::vec4(1, 1, 1, 1);
        source->getControlPoints()[1] = glm::vec4(-3, -3, -3, 1);
        source->getControlPoints()[2] = glm::vec4(2, 0, 0, 1);
        for (int i = 0; i < 6; ++i) source->getPositions()[i] = glm::vec4(float(i), 0, 0, 1);
        source->setName("source");
        source->setPosition(4, 5, 6);
        source->setRotationAxis(0, 1, 0);
        source->pose.t = NxVec3(9, 9, 9);
        source->usePose = true;
        source->setNext(reinterpret_cast<Model*>(&neighbour));
        source->setSatellite(fakeSatellite(satelliteA));
        source->setHasSatellite(true);
        // These buffer names are plain numbers, not GL objects, so copying them can be checked
        // without a context.
        source->positionBuffer = 11;
        source->normalBuffer = 12;
        source->texCoordBuffer = 13;
        source->indexBuffer = 14;
        source->vertexArray = 15;
        // The sphere is computed on the source so that the copy tests can see whether its values
        // and its valid flag travel with a copy.
        source->computeBoundingSphere();
    }

    void TearDown() override { delete source; }

    void expectSourceIntact() {
        EXPECT_EQ(source->getControlPoints()[1], glm::vec4(-3, -3, -3, 1));
        EXPECT_EQ(source->getPositions()[5], glm::vec4(5, 0, 0, 1));
        EXPECT_EQ(source->getIndices()[5], 5);
    }
};

TEST_F(ModelCopy, CopyFromSharesGeometryAndKeepsOwnIdentity) {
    Model* copy = new Model();
    copy->setName("copy");
    copy->hide();
    copy->pose.t = NxVec3(7, 8, 9);
    copy->setSatellite(fakeSatellite(satelliteB));
    // The copy's name, visibility, pose and satellite are set beforehand so the checks below can
    // tell what copyFrom overwrites from what it keeps.
    copy->copyFrom(*source);

    // The checks compare pointers, not contents: copyFrom shares each geometry array with the
    // source.
    EXPECT_EQ(copy->getPositions(), source->getPositions());
    EXPECT_EQ(copy->getControlPoints(), source->getControlPoints());
    EXPECT_EQ(copy->controlPointUVs, source->controlPointUVs);
    EXPECT_EQ(copy->controlPointNormals, source->controlPointNormals);
    EXPECT_EQ(copy->getIndices(), source->getIndices());
    EXPECT_EQ(copy->getControlPointIndices(), source->getControlPointIndices());
    EXPECT_EQ(copy->getNormals(), source->getNormals());
    EXPECT_EQ(copy->getUVs(), source->getUVs());
    EXPECT_EQ(copy->getDrawCount(), 6);
    EXPECT_EQ(copy->getTriangleCount(), 2);
    EXPECT_EQ(copy->getControlPointCount(), 3);
    EXPECT_EQ(copy->getPolygonVertexCount(), 6);
    EXPECT_EQ(copy->getPosition(), glm::vec3(4, 5, 6));
    EXPECT_EQ(copy->getRotationAxis(), glm::vec3(0, 1, 0));
    EXPECT_EQ(copy->positionBuffer, 11u);
    EXPECT_EQ(copy->normalBuffer, 12u);
    EXPECT_EQ(copy->texCoordBuffer, 13u);
    EXPECT_EQ(copy->indexBuffer, 14u);
    EXPECT_EQ(copy->vertexArray, 15u);
    EXPECT_TRUE(copy->hasSatellite());
    for (int i = 0; i < 4; ++i) EXPECT_EQ(copy->boundingSphere[i], source->boundingSphere[i]);

    // Per-instance state stays the copy's own. The sphere values are copied yet flagged invalid,
    // and next and usePose are reset.
    EXPECT_STREQ(copy->getName(), "copy");
    EXPECT_FALSE(copy->isVisible());
    EXPECT_EQ(copy->pose.t, NxVec3(7, 8, 9));
    EXPECT_TRUE(copy->pose.M.isIdentity());
    EXPECT_EQ(copy->getSatellite(), fakeSatellite(satelliteB));
    EXPECT_FALSE(copy->boundingSphereValid);
    EXPECT_EQ(copy->getNext(), nullptr);
    EXPECT_FALSE(copy->usePose);

    // Deleting the sharing copy must leave the source's arrays readable and its name and pose flag
    // untouched.
    delete copy;
    expectSourceIntact();
    EXPECT_STREQ(source->getName(), "source");
    EXPECT_TRUE(source->usePose);
}

TEST_F(ModelCopy, MovedCopyCentresOnItsOwnPosition) {
    Model copy;
    copy.copyFrom(*source);
    copy.setPosition(100, -5, 2);
    // Recomputing adds the copy's position (100, -5, 2) to the shared box centre (-0.5, -1, -1),
    // which gives 99.5, -6 and 1.
    copy.computeBoundingSphere();
    // Box from -3 to 2 on x, -3 to 1 on y and z: centre -0.5, -1, -1.
    EXPECT_NEAR(copy.getBoundingCenter()[0], 99.5, 1e-9);
    EXPECT_NEAR(copy.getBoundingCenter()[1], -6.0, 1e-9);
    EXPECT_NEAR(copy.getBoundingCenter()[2], 1.0, 1e-9);
    // The source still centres on -0.5 + 4 = 3.5, so recomputing on the copy does not touch it.
    EXPECT_NEAR(source->getBoundingCenter()[0], 3.5, 1e-9);
    // Span from (1,1,1,1) to (-3,-3,-3,1): length sqrt(48), half of it.
    EXPECT_NEAR(copy.getBoundingRadius(), 3.4641016, 1e-6);
}

TEST_F(ModelCopy, CopyConstructorStartsFreshButSharesGeometry) {
    source->texture = 21;
    // Unlike copyFrom, construction shares geometry, the image and the texture name but starts GL
    // buffer names, the sphere, satellite, pose and next afresh.
    Model* copy = new Model(*source);
    EXPECT_EQ(copy->getPositions(), source->getPositions());
    EXPECT_EQ(copy->getControlPoints(), source->getControlPoints());
    EXPECT_EQ(copy->getImage(), source->getImage());
    EXPECT_EQ(copy->getPosition(), glm::vec3(4, 5, 6));
    EXPECT_EQ(copy->getDrawCount(), 6);
    EXPECT_EQ(copy->getControlPointCount(), 3);
    EXPECT_EQ(copy->texture, 21u);
    EXPECT_EQ(copy->positionBuffer, 0u);
    EXPECT_EQ(copy->vertexArray, 0u);
    EXPECT_EQ(copy->getBoundingRadius(), 0.0);
    EXPECT_FALSE(copy->hasSatellite());
    EXPECT_FALSE(copy->usePose);
    EXPECT_FALSE(copy->boundingSphereValid);
    EXPECT_TRUE(copy->pose.isIdentity());
    EXPECT_EQ(copy->getNext(), nullptr);
    delete copy;
    // Deleting a model deletes its texture, as the GL tests check, so the made-up name 21 is
    // cleared before TearDown deletes the source.
    source->texture = 0;
    expectSourceIntact();
}

// A view that drops or replaces what it shows must leave the source's
// arrays alone, and what it allocates afterwards is its own.
TEST_F(ModelCopy, ViewReleasesNothingItShares) {
    Model* view = new Model();
    view->copyFrom(*source);
    // The view swaps one shared pointer for a buffer of its own, so freeArrays meets a mix of its
    // own array and the source's.
    view->setPositions(static_cast<glm::vec4*>(malloc(2 * sizeof(glm::vec4))));
    view->freeArrays();
    EXPECT_EQ(view->getControlPoints(), nullptr);
    expectSourceIntact();
    // Copying again and then allocating for 3 polygon vertices must give the view new arrays
    // rather than the shared ones.
    view->copyFrom(*source);
    view->setPolygonVertexCount(3);
    view->allocateArrays();
    EXPECT_NE(view->getPositions(), source->getPositions());
    delete view;
    expectSourceIntact();
}

TEST(ModelState, PlacementAndRotationAxis) {
    Model model;
    EXPECT_TRUE(model.isVisible());
    EXPECT_TRUE(model.pose.isIdentity());
    EXPECT_EQ(model.texture, 0u);
    model.setPosition(1.5, 2, 3);
    model.translate(1, -2, 0.5f);
    // translate adds to the set position: (1.5 + 1, 2 - 2, 3 + 0.5) = (2.5, 0, 3.5).
    // addToRotationAxis likewise sums to (1, 2, 3).
    EXPECT_EQ(model.getPosition(), glm::vec3(2.5f, 0, 3.5f));
    model.setRotationAxis(1, 0, 0);
    model.addToRotationAxis(0, 2, 3);
    EXPECT_EQ(model.getRotationAxis(), glm::vec3(1, 2, 3));
    model.hide();
    model.show();
    EXPECT_TRUE(model.isVisible());
}

} // namespace
