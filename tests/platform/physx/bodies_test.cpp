// How bodies move: resting, rolling, mass from density, kinematic carrying,
// forces for one fixed step, sleeping and waking.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>
#include <cstring>

#include "physxtestkit.h"

using physxtest::TestScene;

TEST(Bodies, BallDroppedOnACookedFloorComesToRestOneAboveIt) {
    TestScene world;
    ASSERT_NE(world.addFloor(20.0f), nullptr);
    NxActor* ball = world.addBall(NxVec3(0.5f, 5.0f, -0.5f));
    ASSERT_NE(ball, nullptr);
    world.frames(240);
    NxVec3 p = ball->getGlobalPosition();
    EXPECT_NEAR(p.y, 1.0f, 0.03f);
    EXPECT_NEAR(p.x, 0.5f, 0.05f);
    EXPECT_NEAR(p.z, -0.5f, 0.05f);
    EXPECT_TRUE(ball->isSleeping());
    EXPECT_EQ(ball->getShapes()[0]->getGlobalPosition(), p);
}

TEST(Bodies, ForcesRollTheBallAndWakeIt) {
    TestScene world;
    world.addFloor(100.0f);
    NxActor* ball = world.addBall(NxVec3(0, 1.0f, 0));
    world.frames(60);
    ASSERT_TRUE(ball->isSleeping());
    for (int i = 0; i < 60; ++i) {
        // Below 7/2 of the friction limit, so the ball rolls without sliding.
        ball->addForce(NxVec3(150.0f, 0, 0), NX_FORCE, true);
        EXPECT_FALSE(ball->isSleeping());
        world.frame();
    }
    NxVec3 p = ball->getGlobalPosition();
    EXPECT_GT(p.x, 2.0f);
    EXPECT_NEAR(p.y, 1.0f, 0.05f);
    // Rolling, not sliding: it turns about -z at its speed over its radius.
    float speed = ball->getLinearVelocity().x;
    EXPECT_GT(speed, 1.0f);
    EXPECT_NEAR(ball->getAngularVelocity().z, -speed, 0.1f * speed);
    EXPECT_FALSE(ball->getGlobalOrientation().isIdentity());
}

TEST(Bodies, BallRollsAcrossManyTrianglesWithoutHopping) {
    TestScene world;
    world.addFloor(20.0f, 0.0f, 40);  // edges every unit, diagonals between
    NxActor* ball = world.addBall(NxVec3(-15, 1, 0.3f));
    world.frames(30);
    ball->setLinearVelocity(NxVec3(8, 0, 0.5f));
    float lowest = 1, highest = 1;
    while (ball->getGlobalPosition().x < 10) {
        world.frame();
        lowest = std::min(lowest, ball->getGlobalPosition().y);
        highest = std::max(highest, ball->getGlobalPosition().y);
    }
    EXPECT_GT(lowest, 0.98f);
    EXPECT_LT(highest, 1.03f);
    // Sliding turns into rolling at 5/7 of the speed; spin damping and the
    // edges take some more (about a fifth over this run).
    EXPECT_GT(ball->getLinearVelocity().x, 0.7f * 8.0f * 5.0f / 7.0f);
}

TEST(Bodies, SlowLandingsDoNotBounceFastOnesDo) {
    TestScene world;
    world.addFloor(20.0f);
    NxActor* low = world.addBall(NxVec3(-5, 1.1f, 0));   // lands at 1.4 units/s
    NxActor* high = world.addBall(NxVec3(5, 6.0f, 0));   // lands at 9.9 units/s
    float lowRise = 0, highRise = 0;
    for (int i = 0; i < 90; ++i) {
        world.frame();
        lowRise = std::max(lowRise, low->getLinearVelocity().y);
        highRise = std::max(highRise, high->getLinearVelocity().y);
    }
    EXPECT_LT(lowRise, 0.05f);
    EXPECT_GT(highRise, 0.5f * 9.0f);
}

TEST(Bodies, SpinIsCappedAtSevenRadiansPerSecondUnlessTheBodySaysOtherwise) {
    TestScene world;
    world.scene->setGravity(NxVec3(0, 0, 0));
    NxActor* ball = world.addBall(NxVec3(0, 0, 0));
    ball->setAngularVelocity(NxVec3(0, 20, 0));
    NxSphereShapeDesc sphere;
    NxBodyDesc body;
    body.maxAngularVelocity = 30.0f;
    NxActorDesc desc;
    desc.shapes.pushBack(&sphere);
    desc.body = &body;
    desc.density = 1;
    desc.globalPose.t.set(5, 0, 0);
    NxActor* free = world.scene->createActor(desc);
    free->setAngularVelocity(NxVec3(0, 20, 0));
    world.frame();
    EXPECT_NEAR(ball->getAngularVelocity().magnitude(), 7.0f, 1e-3f);
    EXPECT_GT(free->getAngularVelocity().magnitude(), 19.0f);
}

TEST(Bodies, MassIsDensityTimesVolume) {
    TestScene world;
    NxActor* crate = world.addBox(NxVec3(0, 10, 0), NxVec3(4, 4, 4), 0.03f);
    EXPECT_NEAR(crate->getMass(), 15.36f, 1e-4f);
    NxActor* ball = world.addBall(NxVec3(0, 30, 0), 1.0f, 4.0f);
    EXPECT_NEAR(ball->getMass(), 4.0f * 4.0f / 3.0f * 3.14159265f, 1e-3f);
    EXPECT_FLOAT_EQ(ball->getAngularDamping(), 0.05f);
    EXPECT_EQ(ball->getLinearDamping(), 0.0f);
}

namespace {

// Moves the kinematic actor by the offset in equal parts over the frames.
void shuttle(TestScene& world, NxActor* platform, const NxVec3& offset, int frames) {
    NxVec3 position = platform->getGlobalPosition();
    for (int i = 0; i < frames; ++i) {
        position += offset / (float)frames;
        platform->moveGlobalPosition(position);
        world.frame();
    }
}

} // namespace

TEST(Bodies, KinematicBoxLiftsTheBallRestingOnItAndIgnoresGravity) {
    TestScene world;
    NxActor* platform = world.addBox(NxVec3(0, 0, 0), NxVec3(6, 0.5f, 6), 1.0f, true);
    NxActor* ball = world.addBall(NxVec3(0, 1.6f, 0));
    world.frames(60);
    ASSERT_NEAR(ball->getGlobalPosition().y, 1.5f, 0.03f);
    ASSERT_TRUE(ball->isSleeping());

    shuttle(world, platform, NxVec3(0, 4, 0), 120);
    EXPECT_NEAR(platform->getGlobalPosition().y, 4.0f, 1e-4f);
    EXPECT_NEAR(ball->getGlobalPosition().y, 5.5f, 0.05f);

    world.frames(60);
    EXPECT_NEAR(platform->getGlobalPosition().y, 4.0f, 1e-4f);
    EXPECT_EQ(platform->getGlobalPosition().x, 0.0f);
}

TEST(Bodies, KinematicBoxCarriesWhatRestsOnItSideways) {
    TestScene world;
    NxActor* platform = world.addBox(NxVec3(0, 0, 0), NxVec3(6, 0.5f, 6), 1.0f, true);
    NxActor* crate = world.addBox(NxVec3(0, 1.5f, 0), NxVec3(1, 1, 1), 1.0f);
    NxActor* ball = world.addBall(NxVec3(0, 1.6f, 4));
    world.frames(30);
    shuttle(world, platform, NxVec3(3, 0, 0), 90);
    // Friction drags the crate along, slipping for the 0.4 s that friction
    // needs to bring it to the platform's speed; the ball rolls back on the
    // platform and so keeps up by two sevenths only, as a rolling ball does.
    EXPECT_NEAR(crate->getGlobalPosition().x, 3.0f, 0.5f);
    EXPECT_NEAR(crate->getGlobalPosition().y, 1.5f, 0.05f);
    EXPECT_NEAR(ball->getGlobalPosition().x, 3.0f * 2.0f / 7.0f, 0.2f);
}

TEST(Bodies, KinematicMoveIsSpreadOverTheStepsOfOneCall) {
    TestScene world;
    NxActor* platform = world.addBox(NxVec3(0, 0, 0), NxVec3(1, 1, 1), 1.0f, true);
    platform->moveGlobalPosition(NxVec3(1, 0, 0));
    world.frame(0.0f);  // no step yet: the move waits
    EXPECT_EQ(platform->getGlobalPosition().x, 0.0f);
    world.frame(4.0f / 60.0f);
    EXPECT_EQ(platform->getGlobalPosition().x, 1.0f);
}

namespace {

// A ball of mass m in a world without gravity; returns its x velocity after
// the frames, given as (force pushed before the frame, frame length).
float velocityAfter(const std::vector<std::pair<float, float>>& frames) {
    TestScene world;
    world.scene->setGravity(NxVec3(0, 0, 0));
    NxActor* ball = world.addBall(NxVec3(0, 0, 0), 1.0f, 1.0f);
    for (const auto& f : frames) {
        if (f.first != 0) ball->addForce(NxVec3(f.first, 0, 0));
        world.frame(f.second);
    }
    return ball->getLinearVelocity().x * ball->getMass();
}

} // namespace

TEST(Bodies, ForcesAccumulateUntilAStepRunsAndActDuringThatStepOnly) {
    const float step = 1.0f / 60.0f;
    struct Case {
        const char* what;
        std::vector<std::pair<float, float>> frames;
        float momentum;  // expected m * v after the frames
    };
    const Case cases[] = {
        {"one step", {{60, step}}, 1.0f},
        {"then nothing", {{60, step}, {0, step}, {0, step}}, 1.0f},
        {"short frames add up", {{60, 0.0f}, {60, 0.0f}, {60, step}}, 3.0f},
        {"a long frame pushes in its first step", {{60, 3 * step}}, 1.0f},
        {"each step its own push", {{60, step}, {60, step}}, 2.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(velocityAfter(c.frames), c.momentum, 1e-4f) << c.what;
}

TEST(Bodies, ImpulsesAndVelocityChangesActAtOnce) {
    TestScene world;
    world.scene->setGravity(NxVec3(0, 0, 0));
    NxActor* ball = world.addBall(NxVec3(0, 0, 0), 1.0f, 2.0f);
    ball->addForce(NxVec3(0, 0, ball->getMass() * 3.0f), NX_IMPULSE);
    EXPECT_NEAR(ball->getLinearVelocity().z, 3.0f, 1e-5f);
    ball->addForce(NxVec3(0, 2.0f, 0), NX_VELOCITY_CHANGE);
    EXPECT_NEAR(ball->getLinearVelocity().y, 2.0f, 1e-5f);
}

TEST(Bodies, StaticActorsMoveWhenPlaced) {
    TestScene world;
    NxActor* wall = world.addTriggerBox(NxVec3(0, 0, 0), NxVec3(1, 1, 1), "enemy0");
    wall->setGlobalPosition(NxVec3(3, 4, 5));
    EXPECT_EQ(wall->getGlobalPosition(), NxVec3(3, 4, 5));
    EXPECT_EQ(wall->getShapes()[0]->getGlobalPosition(), NxVec3(3, 4, 5));
    EXPECT_FALSE(wall->isDynamic());
}

TEST(Bodies, ShapeLocalPoseOffsetsTheShapeFromTheActor) {
    TestScene world;
    world.scene->setGravity(NxVec3(0, 0, 0));
    NxSphereShapeDesc sphere;
    sphere.radius = 0.65f;
    sphere.localPose.t.set(5, 15, 5);
    NxBodyDesc body;
    NxActorDesc desc;
    desc.shapes.pushBack(&sphere);
    desc.body = &body;
    desc.density = 10;
    desc.globalPose.t.set(5, 15, 5);
    NxActor* actor = world.scene->createActor(desc);
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(actor->getGlobalPosition(), NxVec3(5, 15, 5));
    EXPECT_EQ(actor->getShapes()[0]->getGlobalPosition(), NxVec3(10, 30, 10));
    world.frames(3);
    EXPECT_EQ(actor->getShapes()[0]->getGlobalPosition(), NxVec3(10, 30, 10));
}

namespace {

std::vector<NxMat34> runLevelLikeScene() {
    TestScene world;
    world.addFloor(50.0f);
    NxActor* ball = world.addBall(NxVec3(0, 3, 0));
    std::vector<NxActor*> crates;
    for (int i = 0; i < 4; ++i) crates.push_back(world.addBox(NxVec3(3.0f * i - 4, 2 + i, 5), NxVec3(1, 1, 1), 1));
    for (int i = 0; i < 200; ++i) {
        ball->addForce(NxVec3(30, 0, 60), NX_FORCE, true);
        world.frame(i % 3 == 0 ? 0.025f : 0.0123f);
    }
    std::vector<NxMat34> poses{ball->getGlobalPose()};
    for (NxActor* crate : crates) poses.push_back(crate->getGlobalPose());
    return poses;
}

} // namespace

TEST(Bodies, SameInputsGiveBitIdenticalPoses) {
    std::vector<NxMat34> first = runLevelLikeScene();
    std::vector<NxMat34> second = runLevelLikeScene();
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(std::memcmp(&first[i], &second[i], sizeof(NxMat34)), 0) << "actor " << i;
    EXPECT_GT(first[0].t.z, 5.0f);  // the ball did move
}

namespace {

NxActor* makeBody(TestScene& world, const std::vector<NxShapeDesc*>& shapes, const NxMat34& pose) {
    NxBodyDesc body;
    NxActorDesc actor;
    for (NxShapeDesc* shape : shapes) actor.shapes.pushBack(shape);
    actor.body = &body;
    actor.density = 4.0f;
    actor.globalPose = pose;
    return world.scene->createActor(actor);
}

NxActor* flatBox(TestScene& world, const NxMat34& pose) {
    NxBoxShapeDesc box;
    box.dimensions.set(1, 0.15f, 0.5f);
    return makeBody(world, {&box}, pose);
}

// A compound whose centre of mass lies off the actor's origin, along x, so
// that its inertia stays diagonal in the actor's frame.
NxActor* boxWithABallAtOneEnd(TestScene& world, const NxMat34& pose) {
    NxBoxShapeDesc box;
    box.dimensions.set(1, 0.15f, 0.5f);
    NxSphereShapeDesc ball;
    ball.radius = 0.4f;
    ball.localPose.t.set(1.4f, 0, 0);
    return makeBody(world, {&box, &ball}, pose);
}

// The same flat box as a cooked hull, its centre half a unit along x.
NxActor* offCentreHull(TestScene& world, const NxMat34& pose) {
    float corners[8][3];
    for (int i = 0; i < 8; ++i) {
        corners[i][0] = (i & 1 ? 1.0f : -1.0f) + 0.5f;
        corners[i][1] = i & 2 ? 0.15f : -0.15f;
        corners[i][2] = i & 4 ? 0.5f : -0.5f;
    }
    NxConvexMeshDesc hull;
    hull.numVertices = 8;
    hull.pointStrideBytes = sizeof(corners[0]);
    hull.points = corners;
    hull.flags = NX_CF_COMPUTE_CONVEX;
    physxtest::ByteStream cooked;
    if (!NxCookConvexMesh(hull, cooked)) return nullptr;
    NxConvexShapeDesc shape;
    shape.meshData = world.sdk->createConvexMesh(cooked);
    return makeBody(world, {&shape}, pose);
}

NxMat33 quarterTurnAboutZ() {
    NxMat33 m;
    m.setRow(0, NxVec3(0, -1, 0));
    m.setRow(1, NxVec3(1, 0, 0));
    return m;
}

// The spin an angular impulse gives: turned into the body's own axes,
// divided by its inertia about them, and turned back.
NxVec3 spinFrom(const NxActor& body, const NxVec3& impulse) {
    NxMat33 turn = body.getGlobalOrientation();
    NxVec3 own = turn.multiplyByTranspose(impulse);
    NxVec3 inertia = body.getMassSpaceInertiaTensor();
    return turn * NxVec3(own.x / inertia.x, own.y / inertia.y, own.z / inertia.z);
}

void expectSpin(const NxVec3& got, const NxVec3& want, const std::string& what) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], 1e-4f) << what << ", axis " << i;
}

} // namespace

// A body turned, however it came to be turned, spins about its turned axes
// from the first push on: Bullet keeps the world inertia of the body's last
// step until its next one unless the layer brings it up to date.
TEST(Bodies, ATurnedBodySpinsAboutItsTurnedAxesFromTheFirstPush) {
    struct Shape {
        const char* what;
        NxActor* (*make)(TestScene&, const NxMat34&);
    };
    const Shape shapes[] = {
        {"2 x 0.3 x 1 box", flatBox},
        {"box with a ball at one end", boxWithABallAtOneEnd},
        {"off-centre hull", offCentreHull},
    };
    enum class Turned { Created, SetGlobalPose, SetGlobalOrientation };
    const std::pair<Turned, const char*> turns[] = {
        {Turned::Created, "created turned"},
        {Turned::SetGlobalPose, "turned by setGlobalPose"},
        {Turned::SetGlobalOrientation, "turned by setGlobalOrientation"},
    };
    enum class Push { Impulse, ImpulseInAFrameWithoutAStep, TorqueOverAStep };
    const std::pair<Push, const char*> pushes[] = {
        {Push::Impulse, "angular impulse"},
        {Push::ImpulseInAFrameWithoutAStep, "angular impulse in a frame without a step"},
        {Push::TorqueOverAStep, "torque over the first step"},
    };
    const NxVec3 impulse(1, 1, 0);
    const float step = 1.0f / 60.0f;
    for (const Shape& shape : shapes)
        for (const auto& turn : turns)
            for (const auto& push : pushes) {
                std::string what = std::string(shape.what) + ", " + turn.second + ", " + push.second;
                TestScene world;
                world.scene->setGravity(NxVec3(0, 0, 0));
                NxMat34 turnedPose(quarterTurnAboutZ(), NxVec3(0, 0, 0));
                NxActor* body = shape.make(world, turn.first == Turned::Created ? turnedPose : NxMat34());
                ASSERT_NE(body, nullptr) << what;
                if (turn.first != Turned::Created) {
                    world.frame();  // a body that has stepped unturned
                    if (turn.first == Turned::SetGlobalPose) body->setGlobalPose(turnedPose);
                    else body->setGlobalOrientation(turnedPose.M);
                }
                NxVec3 spin = spinFrom(*body, impulse);
                switch (push.first) {
                case Push::Impulse:
                    body->addTorque(impulse, NX_IMPULSE);
                    expectSpin(body->getAngularVelocity(), spin, what);
                    break;
                case Push::ImpulseInAFrameWithoutAStep:
                    world.scene->simulate(0);
                    body->addTorque(impulse, NX_IMPULSE);
                    expectSpin(body->getAngularVelocity(), spin, what + ", before the fetch");
                    world.scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
                    expectSpin(body->getAngularVelocity(), spin, what + ", after the fetch");
                    break;
                case Push::TorqueOverAStep:
                    body->addTorque(impulse / step, NX_FORCE);
                    world.frame(step);
                    expectSpin(body->getAngularVelocity(), spin, what);
                    break;
                }
            }
}
