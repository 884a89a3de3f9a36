// The scene's stepping: fixed steps with the remainder carried, the worker
// thread between simulate and fetchResults, and the worker left idle.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <dirent.h>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <sstream>
#include <thread>
#include <sys/syscall.h>
#include <unistd.h>

#include "physxtestkit.h"
#include "support/threadgate.h"

using physxtest::TestScene;

namespace {

// Steps taken, read from a body gliding at one unit per second without
// gravity: x advances by one step length per step.
int stepsTaken(const std::vector<float>& frames, NxU32 flags = 0xFFFFFFFFu) {
    TestScene world(nullptr, flags);
    world.scene->setGravity(NxVec3(0, 0, 0));
    NxActor* ball = world.addBall(NxVec3(0, 0, 0));
    ball->setLinearVelocity(NxVec3(60.0f, 0, 0));
    for (float dt : frames) world.frame(dt);
    return (int)std::lround(ball->getGlobalPosition().x);
}

} // namespace

TEST(Stepping, FixedStepsOfASixtiethAtMostEightPerCallRemainderCarried) {
    const float step = 1.0f / 60.0f;
    struct Case {
        const char* what;
        std::vector<float> frames;
        int steps;
    };
    const Case cases[] = {
        {"one frame of a step", {step}, 1},
        {"half a second", {0.5f}, 8},
        {"half a second, then a step", {0.5f, step}, 9},
        {"half steps carried", {step / 2, step / 2, step / 2}, 1},
        {"two and a half steps twice", {2.5f * step, 2.5f * step}, 5},
        {"nothing", {0.0f, -1.0f}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(stepsTaken(c.frames), c.steps) << c.what;
    EXPECT_EQ(stepsTaken({0.5f}, 0), 8) << "stepping inside simulate";
}

TEST(Stepping, VariableTimingTakesOneStepOfTheElapsedTime) {
    TestScene world;
    world.scene->setTiming(1.0f / 60.0f, 8, NX_TIMESTEP_VARIABLE);
    world.scene->setGravity(NxVec3(0, 0, 0));
    NxActor* ball = world.addBall(NxVec3(0, 0, 0));
    ball->setLinearVelocity(NxVec3(1, 0, 0));
    world.frame(0.5f);
    EXPECT_NEAR(ball->getGlobalPosition().x, 0.5f, 1e-5f);
}

namespace {

// Heap allocator whose blocks can be held back: while the gate is shut, a
// thread other than the test's that asks for memory waits, so a step that
// needs memory stays running on the simulation thread until the test opens
// the gate.
class GatedAllocator : public physxtest::HeapTestAllocator {
public:
    testsupport::ThreadGate gate;

private:
    void* take(NxU32 size) override {
        if (std::this_thread::get_id() != owner) gate.passThrough();
        return HeapTestAllocator::take(size);
    }
    const std::thread::id owner = std::this_thread::get_id();
};

} // namespace

TEST(Stepping, FetchReturnsFalseWhileTheWorkerRunsTheStep) {
    GatedAllocator allocator;
    TestScene world(&allocator);
    // A ball inside a trigger: the first step records the overlap, which
    // takes memory on the worker thread.
    world.addBall(NxVec3(0, 0, 0));
    world.addTriggerBox(NxVec3(0, 0, 0), NxVec3(3, 3, 3), "cube0");

    allocator.gate.shut();
    world.scene->simulate(1.0f / 60.0f);
    if (!allocator.gate.waitForWaiter()) {
        allocator.gate.open();
        FAIL() << "the step took no memory on the worker";
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(world.scene->fetchResults(NX_RIGID_BODY_FINISHED, false));
        EXPECT_FALSE(world.scene->checkResults(NX_RIGID_BODY_FINISHED, false));
    }
    world.scene->simulate(1.0f / 60.0f);  // ignored: a step is running
    allocator.gate.open();
    while (!world.scene->fetchResults(NX_RIGID_BODY_FINISHED, false)) std::this_thread::yield();
    EXPECT_TRUE(world.scene->fetchResults(NX_RIGID_BODY_FINISHED, false)) << "nothing left to fetch";
}

namespace {

// A ball gliding at one unit a step, without gravity, towards a thin trigger
// that it reaches in the next step. Recording that first overlap is the
// first memory the step takes, after the ball has moved; with the gate shut
// the step is held there, its work done and not yet fetched.
struct HeldStep {
    HeldStep() : world(&allocator) {
        world.scene->setGravity(NxVec3(0, 0, 0));
        ball = world.addBall(NxVec3(0, 0, 0));
        world.addTriggerBox(NxVec3(1.5f, 0, 0), NxVec3(0.2f, 3, 3), "cube0");
        world.frame();  // Bullet's own arrays are grown by now
        ball->setLinearVelocity(NxVec3(60.0f, 0, 0));
        allocator.gate.shut();
        world.scene->simulate(1.0f / 60.0f);
        held = allocator.gate.waitForWaiter();
    }
    ~HeldStep() { allocator.gate.open(); }

    void fetch() {
        while (!world.scene->fetchResults(NX_RIGID_BODY_FINISHED, false)) std::this_thread::yield();
    }

    GatedAllocator allocator;
    TestScene world;
    NxActor* ball;
    bool held;
};

} // namespace

TEST(Stepping, ReadsDuringAStepShowTheLastFetchedResults) {
    HeldStep step;
    ASSERT_TRUE(step.held) << "the step took no memory on the worker";
    NxActor* ball = step.ball;
    EXPECT_EQ(ball->getGlobalPosition().x, 0.0f);
    EXPECT_EQ(ball->getShapes()[0]->getGlobalPosition().x, 0.0f);
    EXPECT_EQ(ball->getCMassGlobalPosition().x, 0.0f);
    EXPECT_EQ(ball->getLinearVelocity().x, 60.0f);
    EXPECT_FALSE(ball->isSleeping());
    step.allocator.gate.open();
    EXPECT_EQ(ball->getGlobalPosition().x, 0.0f) << "finished but not fetched";
    step.fetch();
    EXPECT_NEAR(ball->getGlobalPosition().x, 1.0f, 1e-4f);
    EXPECT_NEAR(ball->getShapes()[0]->getGlobalPosition().x, 1.0f, 1e-4f);
}

TEST(Stepping, ChangesDuringAStepWaitForItAndHold) {
    HeldStep step;
    ASSERT_TRUE(step.held) << "the step took no memory on the worker";
    std::atomic<bool> opened(false);
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        opened = true;
        step.allocator.gate.open();
    });
    step.ball->setGlobalPosition(NxVec3(0, 5, 0));
    bool waited = opened;
    opener.join();
    EXPECT_TRUE(waited) << "the change went in while the step ran";
    EXPECT_EQ(step.ball->getGlobalPosition().y, 5.0f) << "shown at once";
    step.fetch();
    NxVec3 at = step.ball->getGlobalPosition();
    EXPECT_EQ(at.y, 5.0f) << "the step's results do not undo it";
    EXPECT_EQ(at.x, 0.0f);
}

namespace {

// A ball gliding into a thin trigger holds the step on the simulation
// thread (its first overlap takes memory); a second body, the subject, is
// far from both, awake and turning or asleep: a ball, or a 2 x 0.3 x 1 box
// whose world inertia turns with it. Scenes built alike are alike bit for
// bit, so one built beside the held one shows what its reads must give.
enum class Subject { Ball, Box };

struct SubjectScene {
    SubjectScene(NxUserAllocator* allocator, bool asleep, Subject kind = Subject::Ball,
                 NxU32 sceneFlags = 0xFFFFFFFFu)
        : world(allocator, sceneFlags) {
        world.scene->setGravity(NxVec3(0, 0, 0));
        NxActor* carrier = world.addBall(NxVec3(0, 0, 0));
        world.addTriggerBox(NxVec3(1.5f, 0, 0), NxVec3(0.2f, 3, 3), "cube0");
        bool box = kind == Subject::Box;
        subject = box ? world.addBox(NxVec3(0, 0, 10), NxVec3(1, 0.15f, 0.5f), 4.0f)
                      : world.addBall(NxVec3(0, 0, 10));
        world.frame();  // Bullet's own arrays are grown by now
        carrier->setLinearVelocity(NxVec3(60.0f, 0, 0));
        subject->setLinearVelocity(NxVec3(0, 3, 0));
        subject->setAngularVelocity(box ? NxVec3(1.5f, 2.5f, 6) : NxVec3(0, 0, 2));
        if (asleep) subject->putToSleep();
    }
    TestScene world;
    NxActor* subject;
};

struct Reads {
    NxMat34 pose;
    NxVec3 shapePosition, massCentre, linear, angular;
    bool sleeping;
};

Reads readAll(const NxActor& actor) {
    return {actor.getGlobalPose(),        actor.getShapes()[0]->getGlobalPosition(),
            actor.getCMassGlobalPosition(), actor.getLinearVelocity(),
            actor.getAngularVelocity(),     actor.isSleeping()};
}

void expectNear(const NxVec3& got, const NxVec3& want, const std::string& what) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], 1e-5f) << what << ", axis " << i;
}

void expectReads(const Reads& got, const Reads& want, const std::string& what) {
    expectNear(got.pose.t, want.pose.t, what + ": position");
    for (int c = 0; c < 3; ++c) expectNear(got.pose.M.getColumn(c), want.pose.M.getColumn(c), what + ": turn");
    expectNear(got.shapePosition, want.shapePosition, what + ": shape");
    expectNear(got.massCentre, want.massCentre, what + ": centre of mass");
    expectNear(got.linear, want.linear, what + ": linear velocity");
    expectNear(got.angular, want.angular, what + ": angular velocity");
    EXPECT_EQ(got.sleeping, want.sleeping) << what << ": sleeping";
}

NxMat33 turnAboutY(float angle) {
    NxMat33 m;
    m.setRow(0, NxVec3(std::cos(angle), 0, std::sin(angle)));
    m.setRow(2, NxVec3(-std::sin(angle), 0, std::cos(angle)));
    return m;
}

} // namespace

// Every change made while the step runs on the thread, and every read: the
// reads give the state from when the step began with the change on top (as
// an idle twin shows after the same change); the change waits for the step
// and is applied after it (as a twin that stepped, then changed, shows).
TEST(Stepping, ReadsDuringAStepShowItsStartAndChangesGoOnTopOfItsResults) {
    struct Change {
        const char* what;
        std::function<void(NxActor&)> apply;
    };
    const Change changes[] = {
        {"nothing", [](NxActor&) {}},
        {"setGlobalPose", [](NxActor& a) { a.setGlobalPose(NxMat34(turnAboutY(0.3f), NxVec3(2, 1, 9))); }},
        {"setGlobalPosition", [](NxActor& a) { a.setGlobalPosition(NxVec3(2, 1, 9)); }},
        {"setGlobalOrientation", [](NxActor& a) { a.setGlobalOrientation(turnAboutY(0.5f)); }},
        {"setLinearVelocity", [](NxActor& a) { a.setLinearVelocity(NxVec3(0, 0, 4)); }},
        {"setAngularVelocity", [](NxActor& a) { a.setAngularVelocity(NxVec3(1, 0, 0)); }},
        {"addForce NX_FORCE waking", [](NxActor& a) { a.addForce(NxVec3(0, 0, 50), NX_FORCE, true); }},
        {"addForce NX_FORCE asleep", [](NxActor& a) { a.addForce(NxVec3(0, 0, 50), NX_FORCE, false); }},
        {"addForce NX_IMPULSE", [](NxActor& a) { a.addForce(NxVec3(0, 0, 50), NX_IMPULSE, true); }},
        {"addForce NX_VELOCITY_CHANGE", [](NxActor& a) { a.addForce(NxVec3(0, 0, 2), NX_VELOCITY_CHANGE, true); }},
        {"addTorque NX_IMPULSE", [](NxActor& a) { a.addTorque(NxVec3(0, 5, 0), NX_IMPULSE, true); }},
        {"addTorque NX_VELOCITY_CHANGE", [](NxActor& a) { a.addTorque(NxVec3(0, 2, 0), NX_VELOCITY_CHANGE, true); }},
        {"putToSleep", [](NxActor& a) { a.putToSleep(); }},
        {"wakeUp", [](NxActor& a) { a.wakeUp(); }},
        {"setLinearDamping", [](NxActor& a) { a.setLinearDamping(0.5f); }},
        {"raiseBodyFlag NX_BF_KINEMATIC", [](NxActor& a) { a.raiseBodyFlag(NX_BF_KINEMATIC); }},
    };
    for (Subject kind : {Subject::Ball, Subject::Box})
        for (bool asleep : {false, true})
            for (const Change& change : changes) {
                std::string what = std::string(change.what) + (kind == Subject::Box ? ", box" : ", ball") +
                                   (asleep ? " asleep" : " awake");
                // Made first, gone last: changes made outside the layer's calls
                // that set an allocator take memory from the newest SDK's.
                GatedAllocator allocator;
                SubjectScene idle(nullptr, asleep, kind);
                SubjectScene stepped(nullptr, asleep, kind);
                stepped.world.frame();
                SubjectScene held(&allocator, asleep, kind);

                Reads atStart = readAll(*idle.subject);
                allocator.gate.shut();
                held.world.scene->simulate(1.0f / 60.0f);
                if (!allocator.gate.waitForWaiter()) {
                    allocator.gate.open();
                    FAIL() << "the step took no memory on the simulation thread";
                }
                expectReads(readAll(*held.subject), atStart, what + ", before the change");
                std::thread opener([&allocator] { allocator.gate.open(); });
                change.apply(*held.subject);
                opener.join();
                change.apply(*idle.subject);
                expectReads(readAll(*held.subject), readAll(*idle.subject), what + ", before the fetch");
                held.world.frame(0);  // collects the held step
                change.apply(*stepped.subject);
                expectReads(readAll(*held.subject), readAll(*stepped.subject), what + ", fetched");
            }
}

// The frame loop's way: the step runs on the simulation thread while the
// caller goes on; the results are those of steps run inside simulate.
TEST(Stepping, StepsOnTheThreadMatchStepsInsideSimulate) {
    struct Run {
        explicit Run(NxU32 sceneFlags) : world(nullptr, sceneFlags) {
            world.addFloor(30.0f);
            ball = world.addBall(NxVec3(0, 2, 0));
            crate = world.addBox(NxVec3(3, 4, 0), NxVec3(1, 1, 1), 0.5f);
            for (int n = 0; n < 120; ++n) {
                ball->addForce(NxVec3(40, 0, 20), NX_FORCE, true);
                world.frame();
            }
        }
        TestScene world;
        NxActor* ball;
        NxActor* crate;
    };
    Run onThread(NX_SF_SIMULATE_SEPARATE_THREAD);
    Run inside(0);
    EXPECT_EQ(onThread.world.threadSteps(), 120);
    EXPECT_EQ(onThread.world.callerSteps(), 0);
    EXPECT_TRUE(onThread.ball->getGlobalPose() == inside.ball->getGlobalPose());
    EXPECT_TRUE(onThread.crate->getGlobalPose() == inside.crate->getGlobalPose());
    EXPECT_GT(onThread.ball->getGlobalPosition().x, 1.0f) << "the ball was pushed";
}

namespace {

// Notes whether a step asked it for memory while another scene's step was
// held on the simulation thread.
class WatchingAllocator : public physxtest::HeapTestAllocator {
public:
    std::atomic<bool> otherStepHeld{false};
    std::atomic<bool> askedMeanwhile{false};

private:
    void* take(NxU32 size) override {
        if (otherStepHeld) askedMeanwhile = true;
        return HeapTestAllocator::take(size);
    }
};

} // namespace

// The thread runs one scene's step; another thread takes its own scene's
// step back to run it: that step waits for its turn (Bullet keeps global
// counters that two worlds stepping at once would race on).
TEST(Stepping, TwoScenesNeverStepAtOnce) {
    WatchingAllocator watching;
    SubjectScene second(&watching, false);  // its step takes memory too
    HeldStep first;
    ASSERT_TRUE(first.held) << "the step took no memory on the simulation thread";
    watching.otherStepHeld = true;
    std::thread caller([&second] {
        second.world.scene->simulate(1.0f / 60.0f);
        second.world.scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
    });
    physxtest::waitUntilStepBegun(*second.world.scene);
    // Taken back now; give it time to step if it could.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    watching.otherStepHeld = false;
    first.allocator.gate.open();
    caller.join();
    first.fetch();
    EXPECT_FALSE(watching.askedMeanwhile);
    EXPECT_EQ(second.world.callerSteps(), 1) << "the second scene's step ran on its caller";
}

namespace {

// State letters of this process's threads other than the calling one.
std::vector<char> otherThreadStates() {
    std::vector<char> states;
    std::ostringstream self;
    self << syscall(SYS_gettid);
    DIR* dir = opendir("/proc/self/task");
    while (dirent* entry = readdir(dir)) {
        std::string tid = entry->d_name;
        if (tid == "." || tid == ".." || tid == self.str()) continue;
        std::ifstream stat("/proc/self/task/" + tid + "/stat");
        std::string line;
        std::getline(stat, line);
        size_t close = line.rfind(')');
        if (close != std::string::npos && close + 2 < line.size()) states.push_back(line[close + 2]);
    }
    closedir(dir);
    return states;
}

// The id of this process's thread of that name, empty when there is none.
std::string threadNamed(const std::string& name) {
    std::string found;
    DIR* dir = opendir("/proc/self/task");
    while (dirent* entry = readdir(dir)) {
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string line;
        if (std::getline(comm, line) && line == name) found = entry->d_name;
    }
    closedir(dir);
    return found;
}

// The system call the thread is blocked in and its arguments, number first;
// empty while the thread runs.
std::vector<unsigned long long> blockedCall(const std::string& tid) {
    std::ifstream file("/proc/self/task/" + tid + "/syscall");
    std::vector<unsigned long long> call;
    std::string word;
    while (file >> word && word != "running") call.push_back(std::stoull(word, nullptr, 0));
    return call;
}

} // namespace

// The game's last step is never fetched: the thread then sleeps until woken,
// neither spinning (it would never be seen blocked) nor napping (it would
// wait with a timeout).
TEST(Stepping, AnAbandonedSceneLeavesTheSimulationThreadAsleepWithoutTimeout) {
    TestScene world;
    world.addFloor(10.0f);
    world.addBall(NxVec3(0, 3, 0));
    world.scene->simulate(1.0f / 60.0f);  // never fetched, as the game's last frame
    world.scene->checkResults(NX_RIGID_BODY_FINISHED, true);
    std::string tid = threadNamed("simulation");
    ASSERT_FALSE(tid.empty());
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::vector<unsigned long long> call = blockedCall(tid);
    while ((call.empty() || call[0] != SYS_futex) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
        call = blockedCall(tid);
    }
    ASSERT_GE(call.size(), 5u) << "never seen waiting";
    ASSERT_EQ(call[0], (unsigned long long)SYS_futex) << "never seen waiting";
    EXPECT_EQ(call[4], 0u) << "waits with a timeout";
}

namespace {

size_t threadCount() { return otherThreadStates().size() + 1; }

} // namespace

// The game keeps every finished level's scene with its last step unfetched:
// however many there are, the process has one simulation thread.
TEST(Stepping, AbandonedScenesCostNoThreadOfTheirOwn) {
    std::vector<std::unique_ptr<TestScene>> scenes;
    scenes.push_back(std::make_unique<TestScene>());
    scenes.back()->addBall(NxVec3(0, 3, 0));
    scenes.back()->scene->simulate(1.0f / 60.0f);
    scenes.back()->scene->checkResults(NX_RIGID_BODY_FINISHED, true);
    size_t withOne = threadCount();
    for (int i = 0; i < 8; ++i) {
        scenes.push_back(std::make_unique<TestScene>());
        scenes.back()->addFloor(10.0f);
        scenes.back()->addBall(NxVec3(0, 3, 0));
        scenes.back()->frames(3);
        scenes.back()->scene->simulate(1.0f / 60.0f);  // never fetched
    }
    for (auto& world : scenes) world->scene->checkResults(NX_RIGID_BODY_FINISHED, true);
    EXPECT_EQ(threadCount(), withOne);
}
