/*
 * Tests the physics world against the SDK: the actor makers, the user-data records that start
 * attaches, actor lookup, pose syncing, forces on the ball, and the step that runs beside the
 * caller. Most tests use the fixture's world and its fixed clock. The three plain tests build
 * their own world so they can swap the allocator or break the scene before init. Level-mesh tests
 * take the maker's description before start replaces it, then free it together with the floor
 * model at the end. Failures are checked through text captured from the console.
 */
#include "physics/myphysx.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <sstream>
#include <thread>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "assets/model.h"
#include "physics/actoruserdata.h"
#include "physics/leveldouble.h"
#include "physics/allocatorswap.h"
#include "physics/cookingchecks.h"
#include "physics/refusingallocator.h"
#include "physics/shapeuserdata.h"
#include "physics/testmodels.h"
#include "physics/userallocator.h"
#include "physics/worldfixture.h"
#include "support/consolecapture.h"
#include "support/threadgate.h"

namespace {

// Used only for the sphere volume in the ball's expected mass.
const float kPi = 3.14159265f;

// Streams the pointer with operator<<, which is the form the expected start output is built from.
std::string addressOf(const void* pointer) {
    std::ostringstream text;
    text << pointer;
    return text.str();
}

// Reads the first shape's user data as a record. This only holds after start has replaced what a
// maker left there.
ShapeUserData* shapeRecord(NxActor* actor) {
    return static_cast<ShapeUserData*>(actor->getShapes()[0]->userData);
}

ActorUserData* actorRecord(NxActor* actor) { return static_cast<ActorUserData*>(actor->userData); }

// The description a level mesh's maker leaves as its shape's user data; start
// replaces it without freeing it, so a test that starts the world frees it.
NxTriangleMeshDesc* makersDescOf(NxActor* level) {
    // For a level actor this holds the maker's description only until start runs.
    return static_cast<NxTriangleMeshDesc*>(level->getShapes()[0]->userData);
}

// Checks each axis separately, so a failure names the axis that is off.
void expectNear(const NxVec3& actual, const NxVec3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class PhysicsWorldTest : public WorldFixture {};

// --- start: user-data records ---------------------------------------------

TEST_F(PhysicsWorldTest, StartPrintsOneLinePerActorFromTheLastToTheFirst) {
    Model* floor = makeFloorModel(20.0f, 0.0f);
    NxActor* gem = world.createTriggerBox(NxVec3(10, 0, 0), NxVec3(4, 4, 4), "cube3");
    NxActor* plane = world.createGroundPlane();
    NxActor* level = world.createLevelActor(floor);
    NxActor* crate = world.createDynamicBox(1.0f, 5.0, 5.0, 5.0, "crate0", 1.0f);
    ASSERT_TRUE(gem && plane && level && crate);
    NxTriangleMeshDesc* makersDesc = makersDescOf(level);

    std::string printed = startWorld();

    NxActor* ball = world.findActor("Kugel");
    // The ball is in the world before any maker runs, so it is printed last. The unnamed ground
    // plane prints the null line in place of a name and address.
    std::string expected = "crate0 " + addressOf(crate->userData) + "\n" +
                           "Level " + addressOf(level->userData) + "\n" +
                           "actor or name null\n" +
                           "cube3 " + addressOf(gem->userData) + "\n" +
                           "Kugel " + addressOf(ball->userData) + "\n";
    EXPECT_EQ(printed, expected);
    // Indices follow the printed order: the crate, made last, gets 0 and the ball gets 4. Every
    // record starts with flags 0.
    std::vector<NxActor*> fromLast = {crate, level, plane, gem, ball};
    for (size_t i = 0; i < fromLast.size(); ++i) {
        ASSERT_NE(actorRecord(fromLast[i]), nullptr);
        EXPECT_EQ(actorRecord(fromLast[i])->index, static_cast<int>(i));
        EXPECT_EQ(actorRecord(fromLast[i])->flags, 0u);
    }
    // Start left the maker's description behind, so the test frees it along with the floor model.
    delete makersDesc;
    delete floor;
}

TEST_F(PhysicsWorldTest, OnlyMeshShapesGetACookedMeshDescription) {
    Model* floor = makeFloorModel(20.0f, 0.0f);
    NxActor* level = world.createLevelActor(floor);
    NxActor* convex = world.createConvexActor();
    NxActor* box = world.createDynamicBox(1.0f, 5.0, 5.0, 5.0, "crate0", 1.0f);
    NxActor* plane = world.createGroundPlane();
    ASSERT_TRUE(level && convex && box && plane);
    // The maker leaves its own description as the shape's user data ...
    NxTriangleMeshDesc* makersDesc = makersDescOf(level);
    ASSERT_NE(makersDesc, nullptr);

    startWorld();

    // ... which start replaces with a record describing the cooked mesh.
    ShapeUserData* levelRecord = shapeRecord(level);
    // The record is a new object, not the maker's description reused.
    ASSERT_NE(static_cast<void*>(levelRecord), makersDesc);
    EXPECT_EQ(levelRecord->index, 0);
    EXPECT_TRUE(levelRecord->pose.isIdentity());
    ASSERT_NE(levelRecord->meshDesc, nullptr);
    const NxTriangleMeshDesc* cooked = static_cast<NxTriangleMeshDesc*>(levelRecord->meshDesc);
    // The floor model has two triangles over four corners.
    EXPECT_EQ(cooked->numTriangles, 2u);
    EXPECT_EQ(cooked->numVertices, 4u);
    // The cooked description's points are not the model's control point array.
    EXPECT_NE(cooked->points, static_cast<const void*>(floor->getControlPoints()));

    ASSERT_NE(shapeRecord(convex)->meshDesc, nullptr);
    // Eight vertices, the four corners of each of the frustum's two squares.
    EXPECT_EQ(static_cast<NxConvexMeshDesc*>(shapeRecord(convex)->meshDesc)->numVertices, 8u);
    // Boxes, the plane and the sphere have no mesh, so their records carry a null meshDesc.
    for (NxActor* actor : {box, plane, world.findActor("Kugel")}) {
        ASSERT_NE(shapeRecord(actor), nullptr);
        EXPECT_EQ(shapeRecord(actor)->meshDesc, nullptr);
    }
    delete makersDesc;
    delete floor;
}

// --- makers ------------------------------------------------------------------

TEST_F(PhysicsWorldTest, TriggerBoxRestsHalfItsHeightAboveTheGivenPoint) {
    const char* name = "cube3";
    NxActor* gem = world.createTriggerBox(NxVec3(3, -2, 7), NxVec3(4, 4, 4), name);
    ASSERT_NE(gem, nullptr);
    // The dimension 4 is a half extent, so the centre sits 4 above the given point: -2 + 4 = 2.
    expectNear(gem->getGlobalPosition(), NxVec3(3, 2, 7), 1e-5f);
    EXPECT_EQ(gem->getName(), name);  // held by pointer
    EXPECT_FALSE(gem->isDynamic());
    ASSERT_EQ(gem->getNbShapes(), 1u);
    NxShape* shape = gem->getShapes()[0];
    // All three trigger flags are set, so entering, staying and leaving are all reported.
    EXPECT_TRUE(shape->getFlag(NX_TRIGGER_ON_ENTER));
    EXPECT_TRUE(shape->getFlag(NX_TRIGGER_ON_LEAVE));
    EXPECT_TRUE(shape->getFlag(NX_TRIGGER_ON_STAY));
    ASSERT_NE(shape->isBox(), nullptr);
    expectNear(shape->isBox()->getDimensions(), NxVec3(4, 4, 4), 1e-6f);
}

struct BoxCase {
    float halfSize;
    float density;
};

class DynamicBoxMassTest : public WorldFixture, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(DynamicBoxMassTest, MassIsDensityTimesVolume) {
    BoxCase box = GetParam();
    NxActor* crate = world.createDynamicBox(box.halfSize, 1.0, 30.0, 2.0, "crate0", box.density);
    ASSERT_NE(crate, nullptr);
    // Dimensions are half extents, so the edge is twice halfSize. For example, half size 4 at
    // density 0.03 gives 8 * 8 * 8 * 0.03 = 15.36.
    float edge = 2.0f * box.halfSize;
    // The tolerance scales with the mass, which ranges from 8 to about 46.7 across the cases, so
    // each case is checked equally tightly.
    EXPECT_NEAR(crate->getMass(), box.density * edge * edge * edge, 1e-4f * crate->getMass());
    EXPECT_TRUE(crate->isDynamic());
    // The three numbers after the half size are the position: 1, 30, 2.
    expectNear(crate->getGlobalPosition(), NxVec3(1, 30, 2), 1e-5f);
    expectNear(crate->getShapes()[0]->isBox()->getDimensions(),
               NxVec3(box.halfSize, box.halfSize, box.halfSize), 1e-6f);
}

// The game's crates: half size 4 at density 0.03, half size 18 at 0.001.
INSTANTIATE_TEST_SUITE_P(Crates, DynamicBoxMassTest,
                         ::testing::Values(BoxCase{1.0f, 1.0f}, BoxCase{1.0f, 2.5f},
                                           BoxCase{4.0f, 0.03f}, BoxCase{18.0f, 0.001f}));

TEST_F(PhysicsWorldTest, KinematicBoxStaysWhereItIsWhileADynamicOneFalls) {
    NxActor* door = world.createKinematicBox(2.0f, 57.0f, 73.0f, 0.0, 20.0, 0.0, "door0");
    NxActor* crate = world.createDynamicBox(1.0f, 300.0, 20.0, 0.0, "crate0", 1.0f);
    ASSERT_TRUE(door && crate);
    EXPECT_TRUE(door->readBodyFlag(NX_BF_KINEMATIC));
    startWorld();
    // After thirty frames the kinematic door has not moved from its place, while the crate
    // starting at the same height has fallen more than 1.
    advance(30);
    expectNear(door->getGlobalPosition(), NxVec3(0, 20, 0), 1e-5f);
    EXPECT_LT(crate->getGlobalPosition().y, 19.0f);
}

TEST_F(PhysicsWorldTest, BallComesToRestOnACookedLevelMesh) {
    Model* floor = makeFloorModel(50.0f, -3.0f);
    NxActor* level = world.createLevelActor(floor);
    ASSERT_NE(level, nullptr);
    EXPECT_STREQ(level->getName(), "Level");
    EXPECT_FALSE(level->isDynamic());
    NxTriangleMeshDesc* makersDesc = makersDescOf(level);
    startWorld();
    // 360 frames give the falling ball time to settle on the mesh.
    advance(360);
    // Radius 1 on a floor at -3.
    EXPECT_NEAR(ballPosition().y, -2.0f, 0.05f);
    delete makersDesc;
    delete floor;
}

TEST_F(PhysicsWorldTest, FailedCookingGivesNoActorAfterItsAssertions) {
    // The second triangle names a control point the model does not have.
    Model* broken = makeMeshModel({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2, 0, 1, 7});
    // Counting actors first shows that the failed cooking adds none.
    NxU32 actorsBefore = world.scene->getNbActors();
    NxTriangleMeshDesc callersDesc;
    // The SDK's assertion lines go to stderr, so only that stream is captured.
    testsupport::ConsoleCapture errors(testsupport::ConsoleCapture::Err);

    NxActor* actor = world.createTriangleMeshActor(&callersDesc, broken);

    std::string printed = errors.finish();
    EXPECT_EQ(actor, nullptr);
    // The caller's description was filled from the model.
    EXPECT_EQ(callersDesc.numTriangles, 2u);
    EXPECT_EQ(callersDesc.points, static_cast<const void*>(broken->getControlPoints()));
    EXPECT_EQ(world.scene->getNbActors(), actorsBefore);
    // Both assertions must appear, with the cooking's own check first.
    expectCookingAssertionsInOrder(printed, "myphysx.cpp");
    delete broken;
}

TEST(PhysicsWorldConvex, CookingWithNowhereToWriteGivesNoMeshAndNoActor) {
    FixedClock clock(1.0 / 60.0);
    RefusingAllocator refusing;
    AllocatorSwap swap(&refusing);  // the world hands it to its SDK
    // Init's output is captured here and never checked.
    testsupport::ConsoleCapture quiet;
    PhysicsWorld world;
    world.init();
    ASSERT_NE(world.scene, nullptr);
    NxU32 actorsBefore = world.scene->getNbActors();
    testsupport::ConsoleCapture errors(testsupport::ConsoleCapture::Err);

    // Memory is refused only around the first convex attempt, so the retry below runs with normal
    // allocation.
    refusing.refuseLarge = true;
    NxActor* actor = world.createConvexActor();
    refusing.refuseLarge = false;

    std::string printed = errors.finish();
    EXPECT_EQ(actor, nullptr);
    // No convex mesh was left registered in the SDK after the failure.
    EXPECT_EQ(world.sdk->getNbConvexMeshes(), 0u);
    EXPECT_EQ(world.scene->getNbActors(), actorsBefore);
    expectConvexCookingStopsAtTheMesh(printed, "myphysx.cpp");
    // The description was made and stays for the next try, which succeeds.
    EXPECT_NE(world.convexMeshDesc, nullptr);
    EXPECT_NE(world.createConvexActor(), nullptr);
    // Without a fixture, the world is released by hand.
    world.release();
}

TEST_F(PhysicsWorldTest, ConvexActorReusesItsMeshDescription) {
    NxActor* first = world.createConvexActor();
    NxConvexMeshDesc* desc = world.convexMeshDesc;
    NxActor* second = world.createConvexActor();
    ASSERT_TRUE(first && second);
    // The second call keeps the same pointer, so the description is made once per world and
    // reused.
    EXPECT_EQ(world.convexMeshDesc, desc);
    EXPECT_TRUE(first->isDynamic());
    EXPECT_EQ(first->getName(), nullptr);
    // The frustum of squares 3 and 1.5 wide, 1.5 high: 7.875 at density 1.
    EXPECT_NEAR(first->getMass(), 7.875f, 0.1f);
    // The shape's centre is 0.75 up, half of the frustum's height of 1.5.
    expectNear(first->getShapes()[0]->getGlobalPosition(), NxVec3(0, 0.75f, 0), 1e-5f);
}

TEST_F(PhysicsWorldTest, BallLandsOnTheGroundPlane) {
    NxActor* plane = world.createGroundPlane();
    ASSERT_NE(plane, nullptr);
    EXPECT_FALSE(plane->isDynamic());
    startWorld();
    advance(360);  // it bounces a few times first
    // A ball of radius 1 resting on the plane at y 0 has its centre at 1.
    EXPECT_NEAR(ballPosition().y, 1.0f, 0.05f);
}

TEST_F(PhysicsWorldTest, BallIsADenseSphereHighAboveTheOrigin) {
    NxActor* ball = world.ball;
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(world.findActor("Kugel"), ball);
    // The ball starts 10 above the origin.
    expectNear(ball->getGlobalPosition(), NxVec3(0, 10, 0), 1e-6f);
    ASSERT_NE(ball->getShapes()[0]->isSphere(), nullptr);
    EXPECT_FLOAT_EQ(ball->getShapes()[0]->isSphere()->getRadius(), 1.0f);
    // The mass is 4 times the unit sphere's volume, 4/3 pi, which is about 16.76, so the ball's
    // density is 4.
    EXPECT_NEAR(ball->getMass(), 4.0f * 4.0f / 3.0f * kPi, 1e-3f);
}

// --- lookups --------------------------------------------------------------

TEST_F(PhysicsWorldTest, FindActorWalksFromTheEndAndSkipsUnnamedActors) {
    NxActor* earlier = world.createDynamicBox(1.0f, 10.0, 5.0, 0.0, "crate0", 1.0f);
    NxActor* later = world.createDynamicBox(1.0f, -10.0, 5.0, 0.0, "crate0", 1.0f);
    // The plane comes after both crates, so a search from the end meets an unnamed actor first and
    // must pass over it.
    world.createGroundPlane();  // unnamed, last in the array
    ASSERT_TRUE(earlier && later);
    char sameText[] = "crate0";  // compared by text, not by pointer
    // Both crates share one name, and the later one wins because the search starts at the end.
    EXPECT_EQ(world.findActor(sameText), later);
    EXPECT_EQ(world.findActor("Kugel"), world.ball);
    // Neither a prefix nor a different case matches; a name must be the same text.
    EXPECT_EQ(world.findActor("crate"), nullptr);
    EXPECT_EQ(world.findActor("kugel"), nullptr);
    EXPECT_EQ(world.findActor(""), nullptr);
}

TEST_F(PhysicsWorldTest, SyncPosesCopiesTheBallPoseOnlyWhenItIsUsed) {
    startWorld();
    advance(10);
    NxShape* ballShape = ballActor().getShapes()[0];
    // The odd translation shows whether syncPoses wrote the pose.
    NxMat34 sentinel;
    sentinel.t = NxVec3(-1, -2, -3);

    Model ball;
    ball.pose = sentinel;
    ball.usePose = false;
    // With usePose false the pose is left alone, and only the position follows the ball's shape.
    world.syncPoses(&ball, nullptr, 0);
    EXPECT_EQ(ball.pose, sentinel);
    NxVec3 where = ballShape->getGlobalPosition();
    EXPECT_EQ(ball.getPosition(), glm::vec3(where.x, where.y, where.z));

    ball.usePose = true;
    // With usePose true the whole global pose is copied.
    world.syncPoses(&ball, nullptr, 0);
    EXPECT_EQ(ball.pose, ballShape->getGlobalPose());
}

TEST_F(PhysicsWorldTest, SyncPosesMatchesCratesByTheirFullNames) {
    NxActor* crate0 = world.createDynamicBox(1.0f, 10.0, 5.0, 0.0, "crate0", 1.0f);
    NxActor* crate1 = world.createDynamicBox(1.0f, -10.0, 5.0, 0.0, "crate1", 1.0f);
    ASSERT_TRUE(crate0 && crate1);
    startWorld();
    advance(10);
    Model ball;
    // The models are listed in a different order from the actors, so the match has to come from
    // the names. crate7 names no actor.
    Model* crates = new Model[3];
    crates[0].setName("crate1");
    crates[1].setName("crate0");
    crates[2].setName("crate7");
    NxMat34 sentinel;
    sentinel.t = NxVec3(7, 7, 7);
    crates[2].pose = sentinel;
    crates[2].setPosition(1, 2, 3);

    world.syncPoses(&ball, crates, 3);

    // Crates take the pose whatever their usePose says.
    EXPECT_EQ(crates[0].pose, crate1->getShapes()[0]->getGlobalPose());
    EXPECT_EQ(crates[1].pose, crate0->getShapes()[0]->getGlobalPose());
    NxVec3 where = crate1->getShapes()[0]->getGlobalPosition();
    EXPECT_EQ(crates[0].getPosition(), glm::vec3(where.x, where.y, where.z));
    // With no actor named crate7, that model keeps both its pose and its position.
    EXPECT_EQ(crates[2].pose, sentinel);
    EXPECT_EQ(crates[2].getPosition(), glm::vec3(1, 2, 3));
    delete[] crates;
}

// --- forces ---------------------------------------------------------------

struct ForceCase {
    bool fixedStep;
    double frameSeconds;
    // A fixed step scales by 0.02; otherwise the scale is the length of the last frame.
    float scale;  // what strength x direction is multiplied by
};

class ApplyForceTest : public WorldFixture, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ApplyForceTest, ScalesByTheFixedStepOrTheLastFrame) {
    ForceCase force = GetParam();
    startWorld();
    // This frame length, measured by the step in advance(1), is the one an unfixed force is scaled
    // by.
    clock.setFrame(force.frameSeconds);
    advance(1);
    NxVec3 direction(0.6f, 0.0f, -0.8f);
    NxVec3 applied = world.applyForceToBall(direction, 500.0f, force.fixedStep);
    expectNear(applied, direction * 500.0f * force.scale, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Frames, ApplyForceTest,
                         ::testing::Values(ForceCase{true, 1.0 / 60.0, 0.02f},
                                           ForceCase{true, 1.0 / 15.0, 0.02f},
                                           ForceCase{false, 1.0 / 60.0, 1.0f / 60.0f},
                                           ForceCase{false, 1.0 / 30.0, 1.0f / 30.0f}));

TEST_F(PhysicsWorldTest, ForceReachesTheBallDuringOneFixedStep) {
    startWorld();
    NxReal mass = ballActor().getMass();
    // Pushes the ball to 1 unit per second along x while it falls freely.
    NxReal strength = mass * 60.0f / 0.02f;
    NxVec3 applied = world.applyForceToBall(NxVec3(1, 0, 0), strength, true);
    // Scaled by the fixed 0.02, strength * 0.02 = mass * 60.
    EXPECT_NEAR(applied.x, mass * 60.0f, 1e-2f);
    clock.setFrame(1.0 / 20.0);  // several fixed steps: the force acts in the first only
    advance(1);
    // A force of mass * 60 that gives exactly 1 unit per second must act for 1/60 s. Had it acted
    // through the whole 1/20 s frame, the speed would be 3.
    EXPECT_NEAR(ballActor().getLinearVelocity().x, 1.0f, 1e-3f);
}

TEST_F(PhysicsWorldTest, ResetBallPutsItBackAboveTheOrigin) {
    startWorld();
    advance(30);
    // The ball must have moved from 10 first, or the reset would show nothing.
    ASSERT_LT(ballPosition().y, 9.0f);
    world.resetBall();
    expectNear(ballPosition(), NxVec3(0, 10, 0), 1e-5f);
}

// --- steps ----------------------------------------------------------------

TEST_F(PhysicsWorldTest, StepLengthIsTheTimeBetweenTwoStarts) {
    startWorld();
    // The step length is the clock time since the previous start, so it follows each frame length
    // set on the clock.
    clock.setFrame(0.05);
    world.startStep();
    EXPECT_NEAR(world.timeStep, 0.05f, 1e-6f);
    world.finishStep();
    clock.setFrame(0.2);
    world.startStep();
    EXPECT_NEAR(world.timeStep, 0.2f, 1e-6f);
    world.finishStep();
}

TEST_F(PhysicsWorldTest, FallMatchesTheSimulatedTime) {
    startWorld();  // the first step: one frame
    // One frame at start plus 29 more make 30 frames of 1/60 s, which is half a second.
    advance(29);
    // Half a second of free fall from 10: 10 - 9.8 / 8.
    EXPECT_NEAR(ballPosition().y, 10.0f - 9.8f * 0.5f * 0.5f / 2.0f, 0.1f);
}

// The game's allocator with a gate: while it is shut, any other thread that
// asks for memory waits, so a step that needs memory stays running until
// the test opens the gate.
class GatedAllocator : public UserAllocator {
public:
    void* mallocDEBUG(NxU32 size, const char* fileName, int line, const char* className,
                      NxMemoryType type) override {
        // Only threads other than the one that built the allocator wait, so the test thread never
        // blocks itself at the gate.
        if (std::this_thread::get_id() != owner) gate.passThrough();
        return UserAllocator::mallocDEBUG(size, fileName, line, className, type);
    }
    using UserAllocator::mallocDEBUG;

    testsupport::ThreadGate gate;

private:
    // Set when the allocator is built, on the test's own thread.
    std::thread::id owner = std::this_thread::get_id();
};

TEST(PhysicsWorldStep, RunsBesideTheCallerUntilFinishStepCollectsIt) {
    FixedClock clock(1.0 / 60.0);
    // Records trigger reports, with their threads, instead of passing them to a real level.
    leveldouble::install();
    GatedAllocator gated;
    AllocatorSwap swap(&gated);  // the world hands it to its SDK
    testsupport::ConsoleCapture quiet;
    PhysicsWorld world;
    world.init();
    ASSERT_NE(world.scene, nullptr);
    // With half extents 3, the box's centre sits at (30, 3, 0), where the ball is moved below.
    world.createTriggerBox(NxVec3(30, 0, 0), NxVec3(3, 3, 3), "cube0");
    world.start();
    world.finishStep();

    // The first overlap the scene records takes memory on its own thread.
    world.findActor("Kugel")->setGlobalPosition(NxVec3(30, 3, 0));
    // Shut before the step starts, so the step's first allocation off this thread waits at the
    // gate.
    gated.gate.shut();
    world.startStep();  // returns while the step waits for memory
    bool stepWaits = gated.gate.waitForWaiter();
    EXPECT_TRUE(stepWaits) << "the step took no memory: nothing to hold it back";
    // While the step is held, no trigger has reached the level yet.
    EXPECT_TRUE(leveldouble::calls().empty());

    std::atomic<bool> opened(false);
    // The opener waits 50 ms before opening the gate, so finishStep has to wait for the held step.
    // The flag is read as soon as finishStep returns.
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        opened = true;
        gated.gate.open();
    });
    world.finishStep();
    // Read before the join, so it shows the gate was opened while finishStep was still waiting.
    bool openedBeforeFinish = opened;
    opener.join();

    EXPECT_TRUE(openedBeforeFinish);
    EXPECT_EQ(leveldouble::names(), std::vector<std::string>{"cube0"});
    // The trigger is handed to the level on the caller's thread, during finishStep, not on the
    // step's own thread.
    EXPECT_EQ(leveldouble::calls()[0].thread, std::this_thread::get_id());
    // The user-data records go before the world is released.
    world.releaseUserData(world.scene);
    world.release();
}

// --- a world without a scene ----------------------------------------------

TEST(PhysicsWorldWithoutScene, EveryOperationIsHarmless) {
    FixedClock clock(1.0 / 60.0);
    PhysicsWorld world;
    world.gravity = NxVec3(NAN, 0, 0);  // the scene descriptor is refused, twice
    testsupport::ConsoleCapture console;
    // With the scene refused, init leaves both the scene and the ball null.
    world.init();
    EXPECT_EQ(world.scene, nullptr);
    EXPECT_EQ(world.ball, nullptr);
    Model* floor = makeFloorModel(5.0f, 0.0f);
    EXPECT_EQ(world.createLevelActor(floor), nullptr);
    EXPECT_EQ(world.createTriggerBox(NxVec3(0, 0, 0), NxVec3(4, 4, 4), "cube0"), nullptr);
    EXPECT_EQ(world.createDynamicBox(1.0f, 0, 0, 0, "crate0", 1.0f), nullptr);
    EXPECT_EQ(world.createKinematicBox(1, 1, 1, 0, 0, 0, "door0"), nullptr);
    EXPECT_EQ(world.createConvexActor(), nullptr);
    EXPECT_EQ(world.createGroundPlane(), nullptr);
    // Start, the steps and the sync do nothing without a scene.
    world.start();
    world.finishStep();
    Model ball;
    world.syncPoses(&ball, nullptr, 0);
    // With no ball, the force returned is the zero vector.
    EXPECT_TRUE(world.applyForceToBall(NxVec3(1, 0, 0), 100.0f, true).isZero());
    EXPECT_EQ(world.findActor("Kugel"), nullptr);
    world.resetBall();
    world.startStep();
    world.finishStep();
    world.release();
    // A refused scene is silent.
    EXPECT_EQ(console.finish(), "");
    // No actor was made from the floor, so only the model is freed.
    delete floor;
}

} // namespace
