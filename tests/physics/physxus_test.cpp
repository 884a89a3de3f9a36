/*
 * Tests the global test physics scene. Each fixture test builds the scene with initTestPhysics
 * inside a FixedClock, so every step lasts 1/60 s, and tears it down with releaseTestPhysics. Init
 * leaves a simulation step running, so tests that add actors, apply forces or dump poses first
 * call finishTestStep. The tests check the starting ground plane and ball, one static mesh actor
 * per chained Model, cooking failures that add no actor, the convex and concave bodies that reuse
 * kept descriptions, force scaling, selectability, the pose dump to a file in TMPDIR, and a
 * repeated release.
 */
#include "physics/physxus.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "assets/model.h"
#include "physics/fixedclock.h"
#include "physics/allocatorswap.h"
#include "physics/cookingchecks.h"
#include "physics/refusingallocator.h"
#include "physics/testmodels.h"
#include "support/consolecapture.h"

namespace {

// The numbers of one dump line, when it has the dump's shape: rows of three
// "%lf" values joined by '-', rows joined by " / ".
std::vector<double> dumpedValues(const std::string& line, int rows) {
    // One number is an optional minus, digits, a point and exactly six decimals, as "%lf" prints
    // it; each number is its own capture group.
    std::string number = R"((-?\d+\.\d{6}))";
    std::string row = number + "-" + number + "-" + number;
    std::string pattern = row;
    // With rows = 3 the pattern holds nine groups, and with rows = 1 it holds three.
    for (int i = 1; i < rows; ++i) pattern += " / " + row;
    std::smatch match;
    std::vector<double> values;
    // A line that does not match as a whole gives an empty vector, which then fails the size check
    // in expectValuesNear.
    if (!std::regex_match(line, match, std::regex(pattern))) return values;
    // Group 0 is the whole line, so the values start at group 1.
    for (size_t i = 1; i < match.size(); ++i) values.push_back(std::stod(match[i]));
    return values;
}

void expectValuesNear(const std::vector<double>& actual, const std::vector<double>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    // The tolerance of 1e-5 sits just above the rounding of six printed decimals, and streaming i
    // names the failing index.
    for (size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-5) << i;
}

std::vector<std::string> linesOf(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    // A file that is missing or cannot be opened gives an empty vector, because getline fails at
    // once.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Sets up the test scene quietly and tears it down again; the globals are
// the scene's whole state.
class TestSceneTest : public ::testing::Test {
protected:
    // The member clock is built before SetUp runs, so init and every later step see the fixed 1/60
    // s frame.
    TestSceneTest() : clock(1.0 / 60.0) {}

    void SetUp() override { init(nullptr); }

    void TearDown() override { releaseTestPhysics(); }

    // A fatal assertion here is recorded even from inside this helper, and gtest then skips the
    // test body after SetUp.
    void init(Model* models) {
        testsupport::ConsoleCapture quiet;
        initTestPhysics(models);
        ASSERT_NE(gTestScene, nullptr);
    }

    // Precondition: a step is running. The step left over from init is finished first, and then
    // frames full start/finish pairs run, so 30 frames cover half a second.
    void advance(int frames) {
        finishTestStep();
        for (int i = 0; i < frames; ++i) {
            startTestStep();
            finishTestStep();
        }
    }

    FixedClock clock;
};

TEST_F(TestSceneTest, WithoutModelsItHoldsTheGroundPlaneAndTheBall) {
    ASSERT_EQ(gTestScene->getNbActors(), 2u);
    EXPECT_EQ(gTestScene->getActors()[0], gTestGroundPlane);
    EXPECT_EQ(gTestScene->getActors()[1], gTestBall);
    EXPECT_EQ(gTestGroundPlane->getName(), nullptr);
    EXPECT_FALSE(gTestGroundPlane->isDynamic());
    EXPECT_STREQ(gTestBall->getName(), "Kugel");
    // The sphere sits (5, 15, 5) off an actor at (5, 15, 5). The first step
    // has finished once the blocking check returns (on the simulation thread
    // or, taken back, on this one), but until it is fetched the ball shows
    // where it started.
    gTestScene->checkResults(NX_RIGID_BODY_FINISHED, true);
    NxVec3 centre = gTestBall->getShapes()[0]->getGlobalPosition();
    EXPECT_FLOAT_EQ(centre.x, 10.0f);
    EXPECT_FLOAT_EQ(centre.y, 30.0f);
    EXPECT_FLOAT_EQ(centre.z, 10.0f);
    // The ball's only shape must be a sphere; isSphere would give null otherwise.
    EXPECT_FLOAT_EQ(gTestBall->getShapes()[0]->isSphere()->getRadius(), 0.65f);
    // The first step is running: it can be finished and more follow.
    advance(30);
    // Free fall from y = 30 under -9.8 for 0.5 s drops about 0.5·9.8·0.25 ≈ 1.2, so the centre
    // ends near 28.8.
    EXPECT_LT(gTestBall->getShapes()[0]->getGlobalPosition().y, 29.0f);
}

TEST_F(TestSceneTest, GravityIsBuiltBeforeMain) {
    EXPECT_FLOAT_EQ(gTestGravity.x, 0.0f);
    EXPECT_FLOAT_EQ(gTestGravity.y, -9.8f);
    EXPECT_FLOAT_EQ(gTestGravity.z, 0.0f);
}

// Without the fixture this test passes its own model chain to init and must release the scene and
// free everything itself.
TEST(TestSceneModels, EveryModelBecomesAStaticMeshActorWithItsCounts) {
    FixedClock clock(1.0 / 60.0);
    // 8 control points, 12 polygon vertices: 4 triangles of a cube's top and bottom.
    Model* box = makeMeshModel({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1},
                                {0, 1, 0}, {1, 1, 0}, {1, 1, 1}, {0, 1, 1}},
                               {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6});
    // A square of half size 5 at height 0 gives 4 points and 2 triangles.
    Model* floor = makeFloorModel(5.0f, 0.0f);
    // The chain gives the order: the box becomes actor 2 and the floor actor 3, after the ground
    // plane and the ball.
    box->setNext(floor);
    testsupport::ConsoleCapture console;
    initTestPhysics(box);
    std::string printed = console.finish();

    // One block is printed per model in chain order. The triangle count is the polygon vertex
    // count over three: 12/3 = 4 for the box and 6/3 = 2 for the floor.
    EXPECT_EQ(printed,
              "\nNumber of Vertices: 8\nNumber of Triangles: 4\nVALID\n"
              "\nNumber of Vertices: 4\nNumber of Triangles: 2\nVALID\n");
    // The count is 2 starting actors plus 2 models.
    ASSERT_EQ(gTestScene->getNbActors(), 4u);
    NxActor* boxActor = gTestScene->getActors()[2];
    EXPECT_EQ(boxActor->getName(), nullptr);
    EXPECT_FALSE(boxActor->isDynamic());
    NxShape* shape = boxActor->getShapes()[0];
    ASSERT_NE(shape->isTriangleMesh(), nullptr);
    // The shape's description now tells the cooked mesh.
    const NxTriangleMeshDesc* desc = static_cast<NxTriangleMeshDesc*>(shape->userData);
    EXPECT_EQ(desc->numTriangles, 4u);
    // The box's points start at the origin, so (3, 15, 0) is where the actor places the mesh, not
    // part of the geometry.
    NxVec3 at = shape->getGlobalPosition();
    EXPECT_FLOAT_EQ(at.x, 3.0f);
    EXPECT_FLOAT_EQ(at.y, 15.0f);
    EXPECT_FLOAT_EQ(at.z, 0.0f);
    // Each model got a description of its own, which the scene never frees.
    NxShape* floorShape = gTestScene->getActors()[3]->getShapes()[0];
    ASSERT_NE(floorShape->userData, shape->userData);
    const NxTriangleMeshDesc* floorDesc = static_cast<NxTriangleMeshDesc*>(floorShape->userData);
    // The scene is released before the descriptions its shapes point at are deleted. The test then
    // deletes the models, since init leaves them with the caller.
    releaseTestPhysics();
    delete desc;
    delete floorDesc;
    delete box;
    delete floor;
}

TEST_F(TestSceneTest, MeshActorWithoutAModelSaysSo) {
    testsupport::ConsoleCapture console;
    // A null model prints "OBJEKT NULL" and gives no actor.
    EXPECT_EQ(createTestMeshActor(nullptr, nullptr), nullptr);
    EXPECT_EQ(console.finish(), "OBJEKT NULL\n");
}

TEST_F(TestSceneTest, FailedMeshCookingIsReportedAsTheTestScenes) {
    // This ends the step SetUp left running before the scene is changed.
    finishTestStep();
    // The second triangle names a control point the model does not have.
    Model* broken = makeMeshModel({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2, 0, 1, 7});
    NxTriangleMeshDesc desc;
    NxU32 actorsBefore = gTestScene->getNbActors();
    // stdout is silenced while stderr is collected separately for the cooking reports.
    testsupport::ConsoleCapture quiet;
    testsupport::ConsoleCapture errors(testsupport::ConsoleCapture::Err);
    EXPECT_EQ(createTestMeshActor(&desc, broken), nullptr);
    std::string printed = errors.finish();
    // The failed cooking adds no actor.
    EXPECT_EQ(gTestScene->getNbActors(), actorsBefore);
    // The helper checks the cooking's assertion reports, in their order, as coming from
    // physxus.cpp.
    expectCookingAssertionsInOrder(printed, "physxus.cpp");
    delete broken;
}

TEST(TestSceneConvex, CookingWithNowhereToWriteGivesNoMeshAndNoActor) {
    FixedClock clock(1.0 / 60.0);
    // The allocator is declared before the swap, so the swap is undone before the allocator is
    // destroyed.
    RefusingAllocator refusing;
    AllocatorSwap swap(&refusing);  // the test scene hands it to its SDK
    testsupport::ConsoleCapture quiet;
    initTestPhysics(nullptr);
    ASSERT_NE(gTestScene, nullptr);
    finishTestStep();
    NxU32 actorsBefore = gTestScene->getNbActors();
    testsupport::ConsoleCapture errors(testsupport::ConsoleCapture::Err);

    // Large blocks are refused only around the convex creation, so init and the later release
    // allocate normally.
    refusing.refuseLarge = true;
    NxActor* actor = createTestConvexActor();
    refusing.refuseLarge = false;

    std::string printed = errors.finish();
    EXPECT_EQ(actor, nullptr);
    // No convex mesh is left behind in the SDK.
    EXPECT_EQ(gTestSdk->getNbConvexMeshes(), 0u);
    EXPECT_EQ(gTestScene->getNbActors(), actorsBefore);
    expectConvexCookingStopsAtTheMesh(printed, "physxus.cpp");
    // Release runs while the refusing allocator is still installed and alive, since the scene's
    // blocks came from it.
    releaseTestPhysics();
}

TEST_F(TestSceneTest, TestBodiesKeepTheirDescriptions) {
    finishTestStep();
    NxActor* convex = createTestConvexActor();
    NxConvexMeshDesc* convexDesc = gTestConvexDesc;
    NxActor* concave = createTestConcaveActor();
    NxTriangleMeshDesc* concaveDesc = gTestConcaveDesc;
    ASSERT_TRUE(convex && concave && convexDesc && concaveDesc);
    EXPECT_TRUE(convex->isDynamic());
    EXPECT_FALSE(concave->isDynamic());
    // The concave body's mesh holds 28 triangles.
    EXPECT_EQ(concaveDesc->numTriangles, 28u);
    NxVec3 at = concave->getShapes()[0]->getGlobalPosition();
    EXPECT_FLOAT_EQ(at.x, -6.0f);
    EXPECT_FLOAT_EQ(at.y, 1.0f);

    // A second creation of each body still succeeds and keeps the first descriptions; the globals
    // point at the same objects.
    EXPECT_NE(createTestConvexActor(), nullptr);
    EXPECT_NE(createTestConcaveActor(), nullptr);
    EXPECT_EQ(gTestConvexDesc, convexDesc);
    EXPECT_EQ(gTestConcaveDesc, concaveDesc);
}

TEST_F(TestSceneTest, ForceScalesWithTheLastStep) {
    finishTestStep();
    // The last step time is set by hand so the force does not depend on the step just finished.
    gTestDeltaTime = 1.0f / 60.0f;
    NxVec3 force = testApplyForce(gTestBall, NxVec3(0, 0, 1), 100.0f);
    EXPECT_FLOAT_EQ(force.x, 0.0f);
    EXPECT_FLOAT_EQ(force.y, 0.0f);
    // The force is direction times strength times the last step: 100 · 1/60 ≈ 1.667 along z.
    EXPECT_NEAR(force.z, 1.667f, 1e-3f);
}

TEST_F(TestSceneTest, OnlyDynamicActorsOtherThanTheGroundAreSelectable) {
    finishTestStep();
    NxActor* convex = createTestConvexActor();
    NxActor* concave = createTestConcaveActor();
    ASSERT_TRUE(convex && concave);
    // Only dynamic actors other than the ground plane are selectable; the concave body is static.
    EXPECT_TRUE(testIsSelectable(convex));
    EXPECT_TRUE(testIsSelectable(gTestBall));
    EXPECT_FALSE(testIsSelectable(gTestGroundPlane));
    EXPECT_FALSE(testIsSelectable(concave));

    // A trigger shape on the ball makes nothing selectable.
    gTestBall->getShapes()[0]->setFlag(NX_TRIGGER_ON_STAY, true);
    // With the trigger flag set, even the dynamic convex body stops being selectable.
    EXPECT_FALSE(testIsSelectable(convex));
    EXPECT_FALSE(testIsSelectable(gTestBall));
}

// The dump goes to "test.txt" in the temporary folder, which TMPDIR names.
class PoseDumpTest : public TestSceneTest {
protected:
    void SetUp() override {
        // The process id makes the folder unique, so parallel test runs do not share a dump file.
        folder = std::filesystem::temp_directory_path() /
                 ("tv_posedump_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        // The test records both the old value and whether TMPDIR was set at all, so TearDown can
        // restore an unset variable as unset rather than empty.
        const char* old = std::getenv("TMPDIR");
        savedTmpdir = old ? old : "";
        hadTmpdir = old != nullptr;
        // TMPDIR must be set before the base SetUp calls init.
        setenv("TMPDIR", folder.c_str(), 1);
        clock.setFrame(0.0);  // the first step moves nothing: the dumped pose is the start pose
        TestSceneTest::SetUp();
    }
    void TearDown() override {
        // The scene is released before TMPDIR is restored and the folder is removed.
        TestSceneTest::TearDown();
        if (hadTmpdir) setenv("TMPDIR", savedTmpdir.c_str(), 1);
        else unsetenv("TMPDIR");
        std::filesystem::remove_all(folder);
    }

    std::filesystem::path folder;
    std::string savedTmpdir;
    bool hadTmpdir = false;
};

TEST_F(PoseDumpTest, FirstNamedActorIsDumpedOncePerRun) {
    std::string path = (folder / "test.txt").string();
    { std::ofstream(path) << "earlier line\n"; }
    // Exactly one dump is requested.
    gTestDumpPending = true;
    finishTestStep();
    Model model;

    // Two updates run but only one dump follows: the flag is cleared by the first. The earlier
    // line survives, so the dump adds to the file instead of replacing it.
    updateTestActors(&model);
    updateTestActors(&model);

    std::vector<std::string> lines = linesOf(path);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "earlier line");
    // The first dumped line is the rotation, three rows of an identity.
    expectValuesNear(dumpedValues(lines[1], 3), {1, 0, 0, 0, 1, 0, 0, 0, 1});
    // The second dumped line is the translation (5, 15, 5), the ball actor's start, not its
    // shape's (10, 30, 10).
    expectValuesNear(dumpedValues(lines[2], 1), {5, 15, 5});
    EXPECT_FALSE(gTestDumpPending);
    // The model took the pose of the last named actor's first shape: the ball.
    EXPECT_TRUE(model.usePose);
    EXPECT_EQ(model.pose, gTestBall->getShapes()[0]->getGlobalPose());
}

TEST_F(PoseDumpTest, UnwritableDumpFileIsReportedByName) {
    // A folder under the file's name makes the open fail.
    std::filesystem::create_directories(folder / "test.txt");  // a folder: fopen fails
    testsupport::ConsoleCapture console;
    // An identity pose is dumped directly, bypassing the pending flag.
    dumpPose(NxMat34(true));
    std::string printed = console.finish();
    // The report must name the full path that failed.
    EXPECT_NE(printed.find((folder / "test.txt").string()), std::string::npos) << printed;
}

TEST(TestSceneRelease, ReleasingTwiceIsHarmless) {
    FixedClock clock(1.0 / 60.0);
    {
        testsupport::ConsoleCapture quiet;
        initTestPhysics(nullptr);
    }
    createTestConvexActor();
    releaseTestPhysics();
    // Release nulls the globals, so the second call finds nothing to free and must simply return.
    EXPECT_EQ(gTestScene, nullptr);
    EXPECT_EQ(gTestSdk, nullptr);
    EXPECT_EQ(gTestConvexDesc, nullptr);
    releaseTestPhysics();
}

} // namespace
