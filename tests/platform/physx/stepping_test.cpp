// The scene's stepping: fixed steps with the remainder carried, the worker
// thread between simulate and fetchResults, and the worker left idle.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cmath>
#include <dirent.h>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <sstream>
#include <thread>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "bulletscene.h"
#include "physxtestkit.h"
#include "support/addresslimit.h"
#include "support/consolecapture.h"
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

// Waits until the thread is blocked in a futex (waiting for a lock) or the
// flag is raised; false after ten seconds of neither.
bool waitUntilBlockedOrDone(const std::string& tid, const std::atomic<bool>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        if (done) return true;
        std::vector<unsigned long long> call = blockedCall(tid);
        if (!call.empty() && call[0] == SYS_futex) return true;
        std::this_thread::yield();
    }
    return false;
}

} // namespace

// The thread runs one scene's step. Another scene's step, taken back by a
// blocking fetch or run inside simulate, waits for its turn (Bullet keeps
// global counters that two worlds stepping at once would race on).
TEST(Stepping, TwoScenesNeverStepAtOnce) {
    struct Case {
        const char* what;
        NxU32 sceneFlags;
    };
    const Case cases[] = {
        {"taken back by a blocking fetch", NX_SF_SIMULATE_SEPARATE_THREAD},
        {"stepped inside simulate", 0},
    };
    for (const Case& c : cases) {
        WatchingAllocator watching;
        SubjectScene second(&watching, false, Subject::Ball, c.sceneFlags);  // its step takes memory too
        HeldStep first;
        ASSERT_TRUE(first.held) << "the step took no memory on the simulation thread";
        long callerStepsBefore = second.world.callerSteps();
        watching.otherStepHeld = true;
        std::atomic<long> callerTid{0};
        std::atomic<bool> stepped{false};
        std::thread caller([&] {
            callerTid = syscall(SYS_gettid);
            second.world.scene->simulate(1.0f / 60.0f);
            second.world.scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
            stepped = true;
        });
        while (!callerTid) std::this_thread::yield();
        EXPECT_TRUE(waitUntilBlockedOrDone(std::to_string(callerTid), stepped)) << c.what;
        // Give it time to step if it could.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        watching.otherStepHeld = false;
        first.allocator.gate.open();
        caller.join();
        first.fetch();
        EXPECT_FALSE(watching.askedMeanwhile) << c.what;
        EXPECT_EQ(second.world.callerSteps(), callerStepsBefore + 1) << c.what << ": the step ran on its caller";
    }
}

namespace {

// Makes the call while the held step stays held; true when the call
// returned by itself, false when it still waited after ten seconds and the
// step had to be let go for it to return.
bool returnsWhileHeld(HeldStep& step, const std::function<void()>& call) {
    std::mutex mutex;
    std::condition_variable changed;
    bool returned = false;
    bool letGo = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(mutex);
        if (changed.wait_for(lock, std::chrono::seconds(10), [&] { return returned; })) return;
        letGo = true;
        step.allocator.gate.open();
    });
    call();
    {
        std::lock_guard<std::mutex> lock(mutex);
        returned = true;
    }
    changed.notify_one();
    watchdog.join();
    return !letGo;
}

} // namespace

// While one scene's step runs on the thread, another scene's calls that do
// not block answer "not yet" at once and leave its step to the thread.
TEST(Stepping, CallsThatDoNotBlockNeverWaitForAnotherScenesStep) {
    struct Case {
        const char* what;
        std::function<bool(NxScene&)> call;
    };
    const Case cases[] = {
        {"fetchResults", [](NxScene& s) { return s.fetchResults(NX_RIGID_BODY_FINISHED, false); }},
        {"checkResults", [](NxScene& s) { return s.checkResults(NX_RIGID_BODY_FINISHED, false); }},
    };
    for (const Case& c : cases) {
        HeldStep first;
        ASSERT_TRUE(first.held) << "the step took no memory on the simulation thread";
        TestScene second;
        second.addBall(NxVec3(0, 3, 0));
        second.scene->simulate(1.0f / 60.0f);  // queued behind the held step
        bool answer = true;
        EXPECT_TRUE(returnsWhileHeld(first, [&] { answer = c.call(*second.scene); }))
            << c.what << " waited for the other scene's step";
        EXPECT_FALSE(answer) << c.what << ": done while the other scene stepped";
        first.allocator.gate.open();
        physxtest::waitUntilStepBegun(*second.scene);
        while (!second.scene->fetchResults(NX_RIGID_BODY_FINISHED, false)) std::this_thread::yield();
        EXPECT_EQ(second.threadSteps(), 1) << c.what << ": the step was left to the thread";
        EXPECT_EQ(second.callerSteps(), 0) << c.what;
        first.fetch();
    }
}

namespace {

// True once a runner has taken the scene's started step; false after ten
// seconds without.
bool begunWithinTenSeconds(NxScene& scene) {
    const StepJob& step = static_cast<BulletScene&>(scene).step();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!step.begun() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    return step.begun();
}

} // namespace

// A scene released with its step still queued behind another scene's does
// not wait for its turn to run a step whose results nobody would see; the
// steps queued before it and after it, later ones too, are still run by the
// thread.
TEST(Stepping, AReleasedSceneWithdrawsItsQueuedStep) {
    const int kQueued = 3;
    for (int released = 0; released < kQueued; ++released) {
        std::string what = "released step " + std::to_string(released + 1) + " of " + std::to_string(kQueued);
        HeldStep first;
        ASSERT_TRUE(first.held) << "the step took no memory on the simulation thread";
        std::vector<std::unique_ptr<TestScene>> queued;
        auto queueOne = [&queued] {
            queued.push_back(std::make_unique<TestScene>());
            queued.back()->addBall(NxVec3(0, 3, 0));
            queued.back()->scene->simulate(1.0f / 60.0f);
        };
        for (int i = 0; i < kQueued; ++i) queueOne();
        EXPECT_TRUE(returnsWhileHeld(first, [&] { queued[released].reset(); }))
            << what << ": waited for the other scene's step";
        queueOne();
        first.allocator.gate.open();
        first.fetch();
        for (int i = 0; i < (int)queued.size(); ++i) {
            if (i == released) continue;
            ASSERT_TRUE(begunWithinTenSeconds(*queued[i]->scene)) << what << ": step " << i + 1 << " never ran";
            while (!queued[i]->scene->fetchResults(NX_RIGID_BODY_FINISHED, false)) std::this_thread::yield();
            EXPECT_EQ(queued[i]->threadSteps(), 1) << what << ": step " << i + 1;
        }
    }
}

// A frame shorter than a step hands nothing to the thread; what was given in
// it (a kinematic move, a force) acts in the next step as in a frame of one
// whole step.
TEST(Stepping, FramesWithoutAWholeStepPostNothingAndKeepWhatWasGiven) {
    const float step = 1.0f / 60.0f;
    struct Case {
        const char* what;
        std::vector<float> frames;
        long runs;
    };
    const Case cases[] = {
        {"quarter steps", {step / 4, step / 4, step / 4, step / 4, step / 4, step / 4, step / 4, step / 4}, 2},
        {"no time", {0, 0, 0}, 0},
        {"a step and a half, then a half", {1.5f * step, step / 2}, 2},
    };
    for (const Case& c : cases) {
        TestScene world;
        world.addBall(NxVec3(0, 3, 0));
        for (float dt : c.frames) world.frame(dt);
        EXPECT_EQ(world.threadSteps() + world.callerSteps(), c.runs) << c.what;
    }

    struct Given {
        const char* what;
        std::function<void(NxActor& door, NxActor& ball)> apply;
    };
    const Given given[] = {
        {"kinematic move", [](NxActor& door, NxActor&) { door.moveGlobalPosition(NxVec3(2, 1, 0)); }},
        {"force", [](NxActor&, NxActor& ball) { ball.addForce(NxVec3(300, 0, 0), NX_FORCE, true); }},
    };
    for (const Given& g : given) {
        NxActor* actors[2][2];
        TestScene halves, whole;
        TestScene* worlds[2] = {&halves, &whole};
        for (int i = 0; i < 2; ++i) {
            actors[i][0] = worlds[i]->addBox(NxVec3(0, 1, 0), NxVec3(1, 1, 1), 1.0f, true);
            actors[i][1] = worlds[i]->addBall(NxVec3(0, 3, 5));
            g.apply(*actors[i][0], *actors[i][1]);
        }
        halves.frame(step / 2);
        halves.frame(step / 2);
        whole.frame(step);
        for (int a = 0; a < 2; ++a) {
            expectNear(actors[0][a]->getGlobalPosition(), actors[1][a]->getGlobalPosition(), g.what);
            expectNear(actors[0][a]->getLinearVelocity(), actors[1][a]->getLinearVelocity(), g.what);
        }
        EXPECT_EQ(halves.threadSteps(), 1) << g.what;
    }
}

namespace {

// Refuses every block once told to: by returning null, or by throwing as
// operator new does.
class RefusingTestAllocator : public physxtest::HeapTestAllocator {
public:
    explicit RefusingTestAllocator(bool throwing) : throws(throwing) {}
    std::atomic<bool> refuse{false};

private:
    void* take(NxU32 size) override {
        if (!refuse) return HeapTestAllocator::take(size);
        if (throws) throw std::bad_alloc();
        return nullptr;
    }
    const bool throws;
};

// Ends this process, saying so, when it is still running after the time
// given: a test of a process that must end fails rather than hangs.
void endIfStillRunningAfter(std::chrono::seconds limit) {
    std::thread([limit] {
        std::this_thread::sleep_for(limit);
        std::fprintf(stderr, "still running after %lld s\n", (long long)limit.count());
        std::_Exit(3);
    }).detach();
}

// A ball glides into a thin trigger; the step that records the first
// overlap asks for memory, which the allocator then refuses. The caller
// takes what the layer throws and goes on: it fetches the step and releases
// the scene, and the process ends with 4 if the layer let it get that far.
[[noreturn]] void refuseMemory(NxU32 sceneFlags, bool inStep, bool throws) {
    endIfStillRunningAfter(std::chrono::seconds(10));
    RefusingTestAllocator allocator(throws);
    {
        SubjectScene world(&allocator, false, Subject::Ball, sceneFlags);
        allocator.refuse = true;
        try {
            if (inStep) {
                world.world.scene->simulate(1.0f / 60.0f);
                physxtest::waitUntilStepBegun(*world.world.scene);  // by the thread, when it has one
            } else {
                world.world.addBall(NxVec3(0, 0, -10));
            }
        } catch (...) {
        }
        while (!world.world.scene->fetchResults(NX_RIGID_BODY_FINISHED, false)) std::this_thread::yield();
    }
    std::_Exit(4);
}

} // namespace

// Bullet cannot go on without a block it asked for, whether the allocator
// returns null or throws: the program says where memory ran out and ends,
// on every path alike, neither crashing nor hanging nor going on with a
// half-made step.
TEST(SteppingDeathTest, AnAllocatorThatRefusesEndsTheProgramSayingWhere) {
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    struct Case {
        const char* what;
        NxU32 sceneFlags;
        bool inStep;
        const char* said;
    };
    const Case cases[] = {
        {"a step on the thread", NX_SF_SIMULATE_SEPARATE_THREAD, true, "out of memory in the physics step"},
        {"a step inside simulate", 0, true, "out of memory in the physics step"},
        {"making an actor", NX_SF_SIMULATE_SEPARATE_THREAD, false, "out of memory in the physics layer"},
    };
    for (bool throws : {false, true})
        for (const Case& c : cases) {
            std::string said = std::string("Torvimo: ") + c.said + " \\([0-9]+ bytes asked for" +
                               (throws ? ", the allocator threw std::bad_alloc" : "") + "\\); the program ends";
            EXPECT_EXIT(refuseMemory(c.sceneFlags, c.inStep, throws), testing::ExitedWithCode(EXIT_FAILURE), said)
                << c.what << (throws ? ", throwing" : ", returning null");
        }
}

namespace {

// Gives blocks from room set aside when it is made and takes none back: a
// small scene's memory, out of reach of a heap that has run out.
class SetAsideAllocator : public physxtest::HeapTestAllocator {
public:
    explicit SetAsideAllocator(size_t bytes) : next(static_cast<char*>(std::malloc(bytes))), left(bytes) {}
    void* realloc(void* memory, NxU32 size) override {
        void* moved = take(size);
        if (moved && memory) std::memcpy(moved, memory, std::min<size_t>(size, sizeOf(memory)));
        return moved;
    }

private:
    static const size_t kHeader = 16;
    static size_t sizeOf(void* memory) { return *reinterpret_cast<size_t*>(static_cast<char*>(memory) - kHeader); }
    void* take(NxU32 size) override {
        size_t whole = kHeader + (size + kHeader - 1) / kHeader * kHeader;
        if (!next || whole > left) return nullptr;
        char* block = next;
        next += whole;
        left -= whole;
        *reinterpret_cast<size_t*>(block) = size;
        return block + kHeader;
    }
    void give(void*) override {}
    char* next;
    size_t left;
};

// Takes every block the heap still gives, largest first, down to the
// smallest, and gives them all back when released.
class HeapFiller {
public:
    void fill() {
        for (size_t size = size_t(1) << 20; size >= 16; size /= 2)
            while (void* block = std::malloc(size)) {
                *static_cast<void**>(block) = first;
                first = block;
            }
    }
    void release() {
        while (first) {
            void* next = *static_cast<void**>(first);
            std::free(first);
            first = next;
        }
    }

private:
    void* first = nullptr;
};

// The poses of a ball dropped onto a floor, after a second of frames.
std::vector<NxMat34> dropBall(TestScene& world, NxActor* ball) {
    std::vector<NxMat34> poses;
    for (int i = 0; i < 60; ++i) {
        world.frame();
        poses.push_back(ball->getGlobalPose());
    }
    return poses;
}

// Room for the heap's growth, not for a thread's stack.
long long headroomWithoutAStack() {
    pthread_attr_t defaults;
    size_t stack = 8 << 20;
    if (pthread_getattr_default_np(&defaults) == 0) {
        pthread_attr_getstacksize(&defaults, &stack);
        pthread_attr_destroy(&defaults);
    }
    return (long long)stack / 2;
}

// In a process of its own: with the address space limited, and the heap
// taken up as well when asked, a scene that steps on the simulation thread
// drops a ball. Ends with 0 when every step ran on the caller with the
// results of steps run inside simulate, and the thread's failure was said
// once; the console lines go on to the test.
[[noreturn]] void dropBallWithoutRoomForTheThread(bool heapTaken) {
    endIfStillRunningAfter(std::chrono::seconds(10));
    SetAsideAllocator setAside(32 << 20);
    std::vector<NxMat34> inside;
    {
        TestScene twin(heapTaken ? &setAside : nullptr, 0);
        twin.addFloor(10.0f);
        inside = dropBall(twin, twin.addBall(NxVec3(0, 3, 0)));
    }
    TestScene world(heapTaken ? &setAside : nullptr);
    world.addFloor(10.0f);
    NxActor* ball = world.addBall(NxVec3(0, 3, 0));
    std::vector<NxMat34> poses;
    poses.reserve(inside.size());
    testsupport::ConsoleCapture errors(testsupport::ConsoleCapture::Err);
    if (!testsupport::limitAddressSpace(headroomWithoutAStack())) std::_Exit(2);
    HeapFiller filler;
    if (heapTaken) filler.fill();
    for (int i = 0; i < 60; ++i) {
        world.frame();
        poses.push_back(ball->getGlobalPose());
    }
    filler.release();
    std::string said = errors.finish();
    std::fputs(said.c_str(), stderr);
    const std::string line = "the simulation thread cannot start";
    bool saidOnce = said.find(line) != std::string::npos && said.find(line) == said.rfind(line);
    bool stepsAlike = std::memcmp(poses.data(), inside.data(), inside.size() * sizeof(NxMat34)) == 0;
    bool onCaller = world.threadSteps() == 0 && world.callerSteps() == 60;
    std::fprintf(stderr, "said once %d, steps alike %d, on the caller %d\n", saidOnce, stepsAlike, onCaller);
    std::_Exit(saidOnce && stepsAlike && onCaller ? 0 : 1);
}

} // namespace

// A thread that cannot start, in an address space without room for its
// stack, or with the heap taken up too, is said on the console once; the
// steps then run on the caller, alike, and the program goes on.
TEST(SteppingDeathTest, WithoutRoomForTheSimulationThreadStepsRunOnTheCaller) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer's own allocations end the process when memory runs out";
#endif
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    for (bool heapTaken : {false, true})
        EXPECT_EXIT(dropBallWithoutRoomForTheThread(heapTaken), testing::ExitedWithCode(0),
                    "Torvimo: the simulation thread cannot start \\([^)]+\\); physics steps run on the calling "
                    "thread instead")
            << (heapTaken ? "heap taken up too" : "no room for a stack");
}
