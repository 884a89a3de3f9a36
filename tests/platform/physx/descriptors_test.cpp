// Descriptor defaults the game relies on, and what isValid refuses.
#include <gtest/gtest.h>

#include <functional>

#include "NxPhysics.h"

// By default a scene steps in fixed sixtieths of a second, at most eight substeps per simulate
// call, on its own thread, and this default descriptor passes isValid.
TEST(DescriptorDefaults, SceneStepsFixedSixtiethsAtMostEightInItsOwnThread) {
    NxSceneDesc desc;
    EXPECT_FLOAT_EQ(desc.maxTimestep, 1.0f / 60.0f);
    EXPECT_EQ(desc.maxIter, 8u);
    EXPECT_EQ(desc.timeStepMethod, NX_TIMESTEP_FIXED);
    EXPECT_TRUE(desc.flags & NX_SF_SIMULATE_SEPARATE_THREAD);
    EXPECT_EQ(desc.simType, NX_SIMULATION_SW);
    EXPECT_TRUE(desc.isValid());
}

// With no body and zero density, the default actor descriptor stands for a static actor at the
// world origin.
TEST(DescriptorDefaults, ActorIsStaticAtIdentityWithoutDensity) {
    NxActorDesc desc;
    EXPECT_TRUE(desc.globalPose.isIdentity());
    EXPECT_EQ(desc.body, nullptr);
    EXPECT_EQ(desc.density, 0.0f);
    EXPECT_EQ(desc.name, nullptr);
    EXPECT_TRUE(desc.shapes.isEmpty());
}

TEST(DescriptorDefaults, BodyWakesForPointFourSecondsDampsSpinAndSolvesFourTimes) {
    NxBodyDesc desc;
    EXPECT_FLOAT_EQ(desc.wakeUpCounter, 0.4f);
    EXPECT_FLOAT_EQ(desc.angularDamping, 0.05f);
    EXPECT_EQ(desc.linearDamping, 0.0f);
    EXPECT_EQ(desc.solverIterationCount, 4u);
    EXPECT_FALSE(desc.flags & NX_BF_KINEMATIC);
    EXPECT_TRUE(desc.isValid());
}

// The loop checks the defaults all five shape kinds share. The checks after it pin the numeric
// values of these enums and flags.
TEST(DescriptorDefaults, ShapesSitAtTheActorOriginWithMaterialZero) {
    NxBoxShapeDesc box;
    NxSphereShapeDesc sphere;
    NxPlaneShapeDesc plane;
    NxTriangleMeshShapeDesc mesh;
    NxConvexShapeDesc convex;
    const NxShapeDesc* all[] = {&box, &sphere, &plane, &mesh, &convex};
    const NxShapeType types[] = {NX_SHAPE_BOX, NX_SHAPE_SPHERE, NX_SHAPE_PLANE, NX_SHAPE_MESH, NX_SHAPE_CONVEX};
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(all[i]->localPose.isIdentity());
        EXPECT_EQ(all[i]->materialIndex, 0);
        EXPECT_EQ(all[i]->getType(), types[i]);
        EXPECT_FALSE(all[i]->shapeFlags & NX_TRIGGER_ENABLE);
    }
    EXPECT_EQ(plane.normal, NxVec3(0, 1, 0));
    EXPECT_EQ(plane.d, 0.0f);
    EXPECT_EQ(NX_SHAPE_CONVEX, 5);
    EXPECT_EQ(NX_SHAPE_MESH, 6);
    EXPECT_EQ(NX_TRIGGER_ENABLE, 7);
    EXPECT_EQ(NX_BF_KINEMATIC, 0x80);
}

// Both mesh shape descriptors start without meshData, so each is invalid until a mesh is set.
TEST(DescriptorValidity, MeshShapesNeedTheirMesh) {
    NxTriangleMeshShapeDesc mesh;
    NxConvexShapeDesc convex;
    EXPECT_FALSE(mesh.isValid());
    EXPECT_FALSE(convex.isValid());
}

namespace {

// Four points, three floats each, and two triangles, {0,1,2} and {0,2,3}.
const float kPoints[] = {0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0};
const NxU32 kTriangles[] = {0, 1, 2, 0, 2, 3};

NxTriangleMeshDesc validMesh() {
    NxTriangleMeshDesc d;
    d.numVertices = 4;
    d.numTriangles = 2;
    d.pointStrideBytes = 12;
    d.triangleStrideBytes = 12;
    d.points = kPoints;
    d.triangles = kTriangles;
    return d;
}

} // namespace

// Each case starts again from validMesh and applies one change. In the 16-byte case, three points
// at stride 16 span exactly the 48-byte array. The triangles still name point 3, and isValid
// accepts that, so it does not range-check indices.
TEST(DescriptorValidity, TriangleMeshNeedsPointsTrianglesAndStrides) {
    struct Case {
        const char* what;
        std::function<void(NxTriangleMeshDesc&)> change;
        bool valid;
    };
    const Case cases[] = {
        {"as given", [](NxTriangleMeshDesc&) {}, true},
        {"16-byte points", [](NxTriangleMeshDesc& d) { d.pointStrideBytes = 16; d.numVertices = 3; }, true},
        {"no points", [](NxTriangleMeshDesc& d) { d.points = nullptr; }, false},
        {"no triangles", [](NxTriangleMeshDesc& d) { d.triangles = nullptr; }, false},
        {"zero triangles", [](NxTriangleMeshDesc& d) { d.numTriangles = 0; }, false},
        {"two points", [](NxTriangleMeshDesc& d) { d.numVertices = 2; }, false},
        {"point stride 8", [](NxTriangleMeshDesc& d) { d.pointStrideBytes = 8; }, false},
        {"triangle stride 6", [](NxTriangleMeshDesc& d) { d.triangleStrideBytes = 6; }, false},
        {"16-bit, stride 6", [](NxTriangleMeshDesc& d) { d.triangleStrideBytes = 6; d.flags = NX_MF_16_BIT_INDICES; },
         true},
    };
    for (const Case& c : cases) {
        NxTriangleMeshDesc d = validMesh();
        c.change(d);
        EXPECT_EQ(d.isValid(), c.valid) << c.what;
    }
    EXPECT_FALSE(NxTriangleMeshDesc().isValid());
}

// A moving actor needs mass from either the actor's density or its shape's. The massless case
// zeroes both. Mesh and plane shapes are accepted only on static or kinematic actors.
TEST(DescriptorValidity, ActorsNeedShapesAndMassWhereTheyMove) {
    NxBoxShapeDesc box;
    box.dimensions.set(1, 1, 1);
    NxTriangleMeshShapeDesc mesh;
    mesh.meshData = reinterpret_cast<NxTriangleMesh*>(&box);  // only its presence is checked
    NxPlaneShapeDesc plane;
    NxBodyDesc body;
    NxBodyDesc kinematic;
    kinematic.flags |= NX_BF_KINEMATIC;
    NxBoxShapeDesc massless = box;
    massless.density = 0.0f;

    struct Case {
        const char* what;
        NxShapeDesc* shape;
        const NxBodyDesc* body;
        float density;
        bool valid;
    };
    const Case cases[] = {
        {"static box", &box, nullptr, 0, true},
        {"static without shapes", nullptr, nullptr, 0, false},
        {"dynamic box", &box, &body, 4, true},
        {"dynamic box, shape density", &box, &body, 0, true},
        {"dynamic box without any mass", &massless, &body, 0, false},
        {"dynamic mesh", &mesh, &body, 1, false},
        {"kinematic mesh", &mesh, &kinematic, 1, true},
        {"dynamic plane", &plane, &body, 1, false},
        {"static plane", &plane, nullptr, 0, true},
        {"negative density", &box, &body, -1, false},
    };
    for (const Case& c : cases) {
        NxActorDesc d;
        // A null shape leaves the shape list empty, which is what the "static without shapes" case
        // tests.
        if (c.shape) d.shapes.pushBack(c.shape);
        d.body = c.body;
        d.density = c.density;
        EXPECT_EQ(d.isValid(), c.valid) << c.what;
    }
}

// The rows make M = [[0,-1,0],[1,0,0],[0,0,1]]. Column-major output lists column 0 as (0,1,0),
// then (-1,0,0), then (0,0,1), each padded with 0, and ends with t = (5,6,7) and 1.
TEST(PoseValues, ColumnMajorFormPutsTheTranslationLast) {
    NxMat34 pose;
    pose.M.setRow(0, NxVec3(0, -1, 0));
    pose.M.setRow(1, NxVec3(1, 0, 0));
    pose.M.setRow(2, NxVec3(0, 0, 1));
    pose.t.set(5, 6, 7);
    float m[16];
    pose.getColumnMajor44(m);
    const float expected[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], expected[i]) << i;
    NxMat34 inverse;
    // getInverseRT inverts a rotation plus translation, so the pose times its inverse must give
    // the identity.
    pose.getInverseRT(inverse);
    NxMat34 product = pose * inverse;
    EXPECT_TRUE(product.isIdentity());
}
