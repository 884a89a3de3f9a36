// Stepping a level-like world through the rigid-body layer against Bullet
// used directly doing the same work: one large static triangle mesh, the ball
// pushed every frame, crates, and 30 static trigger boxes moved every frame.
//
// The direct world has the layer's settings (contact pools, material
// averages, sleeping, bounce threshold, split impulses, smooth mesh edges,
// the spin cap, Bullet's profiler off) and tests its triggers as the layer
// does: after every fixed step, each trigger's box against the boxes of the
// dynamic bodies, then the exact sphere or box test, pairs kept from step to
// step to tell "enter", "stay" and "leave", the events handed out when the
// frame collects them.
//
// Level_*: a frame steps and collects at once.
//   BulletInline / LayerInline: the step on the calling thread (target: the
//   layer within 1.1 of Bullet).
//   BulletThread / LayerWorker: the step handed to a second thread, which
//   sleeps on a condition variable between steps, and asked for until done
//   (the caller polls in both, as the game's frame loop does); the layer's
//   frame lets its thread begin the step before collecting, so both are real
//   hand-offs.
// Solid_*: the same worlds without triggers.
// Frame_*: the frame loop's shape: start the step, do a fixed piece of other
//   work (standing for drawing, a few milliseconds), then collect. Bullet
//   steps inline before the work; the layer runs as the game does, on its
//   simulation thread beside the work. Two more rows take the comparison
//   apart: Bullet on a plain condition-variable thread beside the work
//   (BulletThread), and the layer stepping inline before it (LayerInline).
// HandOff_*: the same frames over an empty scene; the work alone; and the
//   work beside one wake-up and sleep of a plain condition-variable thread
//   that does nothing.
// FrameStream_*, HandOffStream_PlainThread: the frame loop again, its other
//   work also streaming 8 MiB through memory a frame, as drawing does, so
//   that no core keeps the step's world in its caches from frame to frame.
//
// Counters, a frame: wall, the caller's wall time; cpu, the processor time
// of all the process's threads (getrusage); wall_ and cpu_beyond_work, the
// same less the other work's own time; thread_cpu, of cpu, the other
// threads' share (/proc/self/task/*/schedstat); wakeups, the times the other
// threads went to sleep and were woken (their voluntary context switches);
// on_thread, the share of steps that ran on a thread other than the caller.
// Goals, printed after the rows from the medians of their runs, beyond the
// work's own time (the same work in every row, whose time on a busy machine
// varies more than what the rows differ by): Frame_LayerWorker's wall below
// Frame_BulletInline's; its cpu above Bullet's by no more than
// HandOff_PlainThread's (one wake-up and sleep of a thread); at most two
// wake-ups a frame. Then the processor time taken apart (printCpuParts), and
// the streaming rows held to the same goal (printStreamingGoals).
#include <benchmark/benchmark.h>

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <LinearMath/btAabbUtil2.h>
#include <LinearMath/btQuickprof.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "NxPhysics.h"
#include "benchtiming.h"
#include "overlaptest.h"
#include "platform/physx/physxtestkit.h"

namespace {

const int kGrid = 64;          // quads per side of the level mesh
const float kCell = 2.0f;      // quad size
const int kCrates = 6;
const int kTriggers = 30;
const float kStep = 1.0f / 60.0f;
const float kMaxSpin = 7.0f;   // the layer's default angular speed cap
const int kContactPool = 64;   // the layer's contact pools
const double kOtherWorkMs = 4.0;

// A gently rolling ground of kGrid x kGrid quads around the origin.
struct LevelMesh {
    LevelMesh() {
        float half = kGrid * kCell / 2;
        for (int z = 0; z <= kGrid; ++z)
            for (int x = 0; x <= kGrid; ++x)
                points.insert(points.end(), {x * kCell - half, 0.3f * std::sin(x * 0.4f) * std::cos(z * 0.3f),
                                             z * kCell - half});
        for (int z = 0; z < kGrid; ++z)
            for (int x = 0; x < kGrid; ++x) {
                int a = z * (kGrid + 1) + x, b = a + 1, c = a + kGrid + 1, d = c + 1;
                triangles.insert(triangles.end(), {a, c, b, b, c, d});
            }
    }
    std::vector<float> points;
    std::vector<int> triangles;
};

const LevelMesh& levelMesh() {
    static LevelMesh mesh;
    return mesh;
}

NxVec3 triggerPosition(int i, int frame) {
    float angle = i * 0.7f + frame * 0.02f;
    float radius = 2.0f + i;
    return NxVec3(radius * std::cos(angle), 1.0f, radius * std::sin(angle));
}

// Turns fast enough to keep the ball circling near the middle.
NxVec3 ballPush(int frame) {
    float angle = frame * 0.05f;
    return NxVec3(150.0f * std::cos(angle), 0, 150.0f * std::sin(angle));
}

NxVec3 cratePosition(int i) { return NxVec3(-12.0f + 5.0f * i, 1.5f, 6.0f); }

using benchtiming::Clock;

double secondsSince(Clock::time_point start) { return benchtiming::millisecondsSince(start) / 1e3; }

// A fixed piece of arithmetic that takes about kOtherWorkMs on this machine,
// measured once; every row does the same amount. While streaming() is on,
// the work also reads and writes the next kStreamBytes of a buffer several
// times as large, as drawing streams its vertices and textures: the caches
// then hold no step's world from one frame to the next.
class OtherWork {
public:
    static void run() {
        long n = rounds();
        Clock::time_point began = Clock::now();
        double start = threadCpuSeconds();
        benchmark::DoNotOptimize(spin(n));
        if (streams) stream();
        ownCpu += threadCpuSeconds() - start;
        ownWall += secondsSince(began);
    }
    // While alive, the work streams; the buffer is made and touched first.
    struct Streaming {
        Streaming() {
            buffer();
            streams = true;
        }
        ~Streaming() { streams = false; }
    };
    // The processor and wall time the work itself has taken so far: the rows
    // do the same work, but on a busy machine its cost varies more than
    // what the rows compare.
    static double cpuSeconds() { return ownCpu; }
    static double wallSeconds() { return ownWall; }

private:
    static double spin(long n) {
        double x = 1.0;
        for (long i = 0; i < n; ++i) x = x * 1.0000001 + 1e-9;
        return x;
    }
    static double threadCpuSeconds() {
        timespec t;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return t.tv_sec + t.tv_nsec / 1e9;
    }
    static inline double ownCpu = 0;
    static inline double ownWall = 0;
    static inline bool streams = false;

    static const size_t kStreamBytes = 8u << 20;
    static const size_t kStreamChunks = 8;
    static std::vector<uint64_t>& buffer() {
        static std::vector<uint64_t> words(kStreamBytes * kStreamChunks / sizeof(uint64_t), 1);
        return words;
    }
    static void stream() {
        static size_t chunk = 0;
        const size_t words = kStreamBytes / sizeof(uint64_t);
        uint64_t* first = buffer().data() + chunk * words;
        for (size_t i = 0; i < words; ++i) first[i] += i;
        benchmark::ClobberMemory();
        chunk = (chunk + 1) % kStreamChunks;
    }

    static long rounds() {
        static long n = [] {
            const long probe = 2000000;
            double best = 1e9;
            for (int i = 0; i < 5; ++i)
                best = std::min(best, benchtiming::timeMs([&] { benchmark::DoNotOptimize(spin(probe)); }));
            return (long)(probe * kOtherWorkMs / best);
        }();
        return n;
    }
};

// What the process has used: wall time, processor time of all its threads,
// and the times its other threads went to sleep (each is then woken once).
struct Usage {
    double wall = 0;
    double cpu = 0;
    double work = 0;      // of cpu, the other work's own
    double workWall = 0;  // of wall, the other work's own
    double sleeps = 0;
    double threadCpu = 0;  // of cpu, the other threads'

    // Each reads the clock that its own reading disturbs least last (start)
    // or first (stop), so a sample's cost stays outside what it measures.
    static Usage start() {
        Usage u;
        readOtherThreads(u.sleeps, u.threadCpu);
        u.work = OtherWork::cpuSeconds();
        u.workWall = OtherWork::wallSeconds();
        u.cpu = cpuSeconds();
        u.wall = wallSeconds();
        return u;
    }
    static Usage stop() {
        Usage u;
        u.wall = wallSeconds();
        u.cpu = cpuSeconds();
        u.work = OtherWork::cpuSeconds();
        u.workWall = OtherWork::wallSeconds();
        readOtherThreads(u.sleeps, u.threadCpu);
        return u;
    }
    Usage& operator+=(const Usage& o) {
        wall += o.wall;
        cpu += o.cpu;
        work += o.work;
        workWall += o.workWall;
        sleeps += o.sleeps;
        threadCpu += o.threadCpu;
        return *this;
    }
    Usage operator-(const Usage& o) const {
        Usage d;
        d.wall = wall - o.wall;
        d.cpu = cpu - o.cpu;
        d.work = work - o.work;
        d.workWall = workWall - o.workWall;
        d.sleeps = sleeps - o.sleeps;
        d.threadCpu = threadCpu - o.threadCpu;
        return d;
    }

private:
    static double wallSeconds() { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); }
    static double cpuSeconds() {
        rusage u;
        getrusage(RUSAGE_SELF, &u);
        return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
    }
    // The other threads' sleeps and processor time.
    static void readOtherThreads(double& sleeps, double& cpu) {
        std::string self = std::to_string(syscall(SYS_gettid));
        sleeps = cpu = 0;
        DIR* dir = opendir("/proc/self/task");
        while (dirent* entry = readdir(dir)) {
            std::string tid = entry->d_name;
            if (tid == "." || tid == ".." || tid == self) continue;
            std::ifstream status("/proc/self/task/" + tid + "/status");
            std::string line;
            while (std::getline(status, line))
                if (line.rfind("voluntary_ctxt_switches:", 0) == 0) sleeps += std::stol(line.substr(24));
            std::ifstream schedstat("/proc/self/task/" + tid + "/schedstat");
            double nanoseconds = 0;
            if (schedstat >> nanoseconds) cpu += nanoseconds / 1e9;
        }
        closedir(dir);
    }
};

// The figures a frame of every run of every row so far.
std::map<std::string, std::vector<Usage>>& rowRuns() {
    static std::map<std::string, std::vector<Usage>> runs;
    return runs;
}

// --- the layer ---------------------------------------------------------

class LayerLevel {
public:
    LayerLevel(NxU32 sceneFlags, int triggerCount, bool withBodies = true) : world(nullptr, sceneFlags) {
        world.sdk->setParameter(NX_SKIN_WIDTH, 0.01f);
        world.scene->setUserTriggerReport(&report);
        if (!withBodies) return;
        addLevel();
        ball = world.addBall(NxVec3(0, 3, 0), 1.0f, 4.0f);
        for (int i = 0; i < kCrates; ++i) world.addBox(cratePosition(i), NxVec3(1, 1, 1), 0.03f);
        for (int i = 0; i < triggerCount; ++i)
            triggers.push_back(world.addTriggerBox(triggerPosition(i, 0), NxVec3(1, 1, 1), "cube0"));
    }

    void startStep(int n) {
        for (size_t i = 0; i < triggers.size(); ++i) triggers[i]->setGlobalPosition(triggerPosition((int)i, n));
        if (ball) ball->addForce(ballPush(n), NX_FORCE, true);
        world.scene->simulate(kStep);
        world.scene->flushStream();
    }

    // As the game's frame loop collects: asks without blocking until done.
    void collect() {
        while (!world.scene->fetchResults(NX_RIGID_BODY_FINISHED, false)) {
        }
    }

    // Lets the simulation thread begin the step before collecting, so that
    // the step is handed off, not taken back.
    void frame(int n) {
        startStep(n);
        physxtest::waitUntilStepBegun(*world.scene);
        collect();
    }

    // Returns the seconds spent in the physics calls.
    double gameFrame(int n) {
        Clock::time_point start = Clock::now();
        startStep(n);
        double physics = secondsSince(start);
        OtherWork::run();
        start = Clock::now();
        collect();
        return physics + secondsSince(start);
    }

    long threadSteps() const { return world.threadSteps(); }

private:
    void addLevel() {
        const LevelMesh& mesh = levelMesh();
        NxTriangleMeshDesc desc;
        desc.numVertices = (NxU32)mesh.points.size() / 3;
        desc.numTriangles = (NxU32)mesh.triangles.size() / 3;
        desc.pointStrideBytes = 12;
        desc.triangleStrideBytes = 12;
        desc.points = mesh.points.data();
        desc.triangles = mesh.triangles.data();
        physxtest::ByteStream stream;
        NxCookTriangleMesh(desc, stream);
        NxTriangleMeshShapeDesc shape;
        shape.meshData = world.sdk->createTriangleMesh(stream);
        NxActorDesc actor;
        actor.shapes.pushBack(&shape);
        world.scene->createActor(actor);
    }

    struct CountingReport : NxUserTriggerReport {
        void onTrigger(NxShape&, NxShape&, NxTriggerFlag) override { ++events; }
        long events = 0;
    };

    physxtest::TestScene world;  // the game's gravity and material
    CountingReport report;
    NxActor* ball = nullptr;
    std::vector<NxActor*> triggers;
};

// --- Bullet alone ------------------------------------------------------

btScalar average(const btCollisionObject* a, const btCollisionObject* b, bool restitution) {
    return restitution ? (a->getRestitution() + b->getRestitution()) / 2 : (a->getFriction() + b->getFriction()) / 2;
}

bool smoothEdges(btManifoldPoint& cp, const btCollisionObjectWrapper* other, int, int,
                 const btCollisionObjectWrapper* mesh, int part, int triangle) {
    btAdjustInternalEdgeContacts(cp, mesh, other, part, triangle);
    return true;
}

btDefaultCollisionConstructionInfo poolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = kContactPool;
    info.m_defaultMaxCollisionAlgorithmPoolSize = kContactPool;
    return info;
}

// The triggers as the layer keeps them: a box and a pose each, tested after
// every step against the dynamic bodies' boxes, then exactly.
class DirectTriggers {
public:
    void add(const btVector3& position) { poses.push_back(btTransform(btMatrix3x3::getIdentity(), position)); }
    void place(size_t i, const btVector3& position) { poses[i].setOrigin(position); }
    bool empty() const { return poses.empty(); }

    void update(const std::vector<btRigidBody*>& dynamicBodies) {
        current.clear();
        for (size_t t = 0; t < poses.size(); ++t) {
            btVector3 aabbMin, aabbMax;
            shape.getAabb(poses[t], aabbMin, aabbMax);
            for (btRigidBody* body : dynamicBodies) {
                const btBroadphaseProxy* proxy = body->getBroadphaseHandle();
                if (!TestAabbAgainstAabb2(aabbMin, aabbMax, proxy->m_aabbMin, proxy->m_aabbMax)) continue;
                if (testOverlap(&shape, poses[t], body->getCollisionShape(), body->getWorldTransform()) !=
                    Overlap::Yes)
                    continue;
                Pair pair{t, body};
                current.push_back(pair);
                bool stays = std::find(previous.begin(), previous.end(), pair) != previous.end();
                events.push_back({pair, stays ? NX_TRIGGER_ON_STAY : NX_TRIGGER_ON_ENTER});
            }
            for (const Pair& overlap : previous)
                if (overlap.trigger == t && std::find(current.begin(), current.end(), overlap) == current.end())
                    events.push_back({overlap, NX_TRIGGER_ON_LEAVE});
        }
        previous.swap(current);
    }

    long deliver() {
        long delivered = (long)events.size();
        events.clear();
        return delivered;
    }

private:
    struct Pair {
        size_t trigger;
        btRigidBody* body;
        bool operator==(const Pair& o) const { return trigger == o.trigger && body == o.body; }
    };
    struct Event {
        Pair pair;
        NxTriggerFlag status;
    };

    btBoxShape shape{btVector3(1, 1, 1)};
    std::vector<btTransform> poses;
    std::vector<Pair> previous, current;
    std::vector<Event> events;
};

// Runs one job at a time on a thread of its own, which sleeps on a condition
// variable between jobs: post, then ask until it is done, as the layer's rows
// (and the game's frame loop) fetch without blocking.
class DirectStepThread {
public:
    explicit DirectStepThread(std::function<void()> stepWork) : work(std::move(stepWork)) {
        thread = std::thread([this] { run(); });
    }
    ~DirectStepThread() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            quit = true;
        }
        wake.notify_one();
        thread.join();
    }
    void post() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            pending = true;
            busy.store(true, std::memory_order_relaxed);
        }
        wake.notify_one();
    }
    void waitPolling() const {
        while (busy.load(std::memory_order_acquire)) {
        }
    }

private:
    void run() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return quit || pending; });
            if (!pending) return;
            lock.unlock();
            work();
            lock.lock();
            pending = false;
            busy.store(false, std::memory_order_release);
        }
    }

    std::function<void()> work;
    std::mutex mutex;
    std::condition_variable wake;
    bool pending = false;
    std::atomic<bool> busy{false};
    bool quit = false;
    std::thread thread;
};

// The same world built with Bullet alone, with the settings the layer gives it.
class DirectLevel {
public:
    DirectLevel(int triggerCount, bool ownThread = false, bool withBodies = true)
        : configuration(poolSizes()), dispatcher(&configuration),
          world(&dispatcher, &broadphase, &solver, &configuration) {
        gCalculateCombinedFrictionCallback = [](const btCollisionObject* a, const btCollisionObject* b) {
            return average(a, b, false);
        };
        gCalculateCombinedRestitutionCallback = [](const btCollisionObject* a, const btCollisionObject* b) {
            return average(a, b, true);
        };
        gDeactivationTime = 0.4f;
        gContactAddedCallback = smoothEdges;
        btSetCustomEnterProfileZoneFunc([](const char*) {});
        btSetCustomLeaveProfileZoneFunc([] {});
        world.setGravity(btVector3(0, -9.8f, 0));
        world.getSolverInfo().m_restitutionVelocityThreshold = 2.0f;
        world.getSolverInfo().m_splitImpulsePenetrationThreshold = 0;
        if (withBodies) addBodies(triggerCount);
        if (ownThread) stepThread = std::make_unique<DirectStepThread>([this] { step(); });
    }

    ~DirectLevel() {
        stepThread.reset();
        for (auto& body : bodies) world.removeRigidBody(body.get());
    }

    void startStep(int n) {
        for (int i = 0; i < triggerCount; ++i) {
            NxVec3 p = triggerPosition(i, n);
            triggers.place(i, btVector3(p.x, p.y, p.z));
        }
        if (ball) {
            NxVec3 push = ballPush(n);
            pendingPush = btVector3(push.x, push.y, push.z);
            ball->activate();
        }
        ++stepsStarted;
        if (stepThread) stepThread->post();
        else step();
    }

    void collect() {
        if (stepThread) stepThread->waitPolling();
        delivered += triggers.deliver();
    }

    void frame(int n) {
        startStep(n);
        collect();
    }

    // Returns the seconds spent in the physics calls. Stepped inline, the
    // step runs before the work; on its own thread, beside it.
    double gameFrame(int n) {
        Clock::time_point start = Clock::now();
        startStep(n);
        if (!stepThread) collect();
        double physics = secondsSince(start);
        OtherWork::run();
        if (!stepThread) return physics;
        start = Clock::now();
        collect();
        return physics + secondsSince(start);
    }

    long threadSteps() const { return stepThread ? stepsStarted : 0; }

private:
    void addBodies(int count) {
        const LevelMesh& mesh = levelMesh();
        vertices = std::make_unique<btTriangleIndexVertexArray>(
            (int)mesh.triangles.size() / 3, const_cast<int*>(mesh.triangles.data()), 12,
            (int)mesh.points.size() / 3, const_cast<float*>(mesh.points.data()), 12);
        levelShape = std::make_unique<btBvhTriangleMeshShape>(vertices.get(), true);
        btGenerateInternalEdgeInfo(levelShape.get(), &edgeInfo);
        btRigidBody* level = addBody(levelShape.get(), 0, btVector3(0, 0, 0));
        level->setCollisionFlags(level->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
        ball = addBody(&ballShape, 4.0f * 4.0f / 3.0f * SIMD_PI, btVector3(0, 3, 0));
        for (int i = 0; i < kCrates; ++i) {
            NxVec3 p = cratePosition(i);
            addBody(&crateShape, 0.03f * 8, btVector3(p.x, p.y, p.z));
        }
        triggerCount = count;
        for (int i = 0; i < count; ++i) {
            NxVec3 p = triggerPosition(i, 0);
            triggers.add(btVector3(p.x, p.y, p.z));
        }
    }

    btRigidBody* addBody(btCollisionShape* shape, btScalar mass, const btVector3& position) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform.setOrigin(position);
        auto body = std::make_unique<btRigidBody>(info);
        body->setFriction(0.5f);
        body->setRestitution(0.5f);
        if (mass > 0) {
            body->setDamping(0, 0.05f);
            body->setSleepingThresholds(0.15f, 0.14f);
            dynamicBodies.push_back(body.get());
        }
        world.addRigidBody(body.get());
        bodies.push_back(std::move(body));
        return bodies.back().get();
    }

    // One fixed step: the push, the step, the spin cap, the trigger tests.
    void step() {
        if (ball) {
            ball->applyCentralForce(pendingPush);
            pendingPush.setZero();
        }
        world.stepSimulation(kStep, 0, kStep);
        for (btRigidBody* body : dynamicBodies) {
            const btVector3& spin = body->getAngularVelocity();
            btScalar speed2 = spin.length2();
            if (speed2 > kMaxSpin * kMaxSpin) body->setAngularVelocity(spin * (kMaxSpin / btSqrt(speed2)));
        }
        if (!triggers.empty()) triggers.update(dynamicBodies);
    }

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    std::unique_ptr<btTriangleIndexVertexArray> vertices;
    std::unique_ptr<btBvhTriangleMeshShape> levelShape;
    btTriangleInfoMap edgeInfo;
    btSphereShape ballShape{1.0f};
    btBoxShape crateShape{btVector3(1, 1, 1)};
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<btRigidBody*> dynamicBodies;
    btRigidBody* ball = nullptr;
    btVector3 pendingPush{0, 0, 0};
    int triggerCount = 0;
    DirectTriggers triggers;
    long delivered = 0;
    long stepsStarted = 0;
    std::unique_ptr<DirectStepThread> stepThread;
};

// The work beside nothing, or beside one wake-up and sleep of a thread with
// nothing to do: what handing off a step costs at least.
class WorkAlone {
public:
    double gameFrame(int) {
        OtherWork::run();
        return 0;
    }
    long threadSteps() const { return 0; }
};

class PlainHandOff {
public:
    double gameFrame(int) {
        thread.post();
        OtherWork::run();
        thread.waitPolling();
        ++handedOff;
        return 0;
    }
    long threadSteps() const { return handedOff; }

private:
    DirectStepThread thread{[] {}};
    long handedOff = 0;
};

// --- the rows ------------------------------------------------------------

const int kFrames = 600;      // ten seconds of play per run
const int kGameFrames = 120;  // two seconds of the frame loop per run

// Each run steps a fresh world for the same frames, so every variant does the
// same work; building the world is not measured.
// A frame returns the seconds it spent in physics calls (0: not counted).
template <class Level, class Frame, class... Args>
void runFrames(benchmark::State& state, const char* name, int frames, Frame frame, Args... args) {
    double physics = 0;
    Usage used;
    double onThread = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto level = std::make_unique<Level>(args...);
        Usage before = Usage::start();
        state.ResumeTiming();
        for (int n = 0; n < frames; ++n) physics += frame(*level, n);
        state.PauseTiming();
        used += Usage::stop() - before;
        onThread += level->threadSteps();
        level.reset();
        state.ResumeTiming();
    }
    double total = (double)frames * state.iterations();
    Usage each;
    each.wall = used.wall / total * 1e3;
    each.cpu = used.cpu / total * 1e3;
    each.work = used.work / total * 1e3;
    each.workWall = used.workWall / total * 1e3;
    each.sleeps = used.sleeps / total;
    each.threadCpu = used.threadCpu / total * 1e3;
    state.counters["wall"] = each.wall;
    state.counters["cpu"] = each.cpu;
    state.counters["wall_beyond_work"] = each.wall - each.workWall;
    state.counters["cpu_beyond_work"] = each.cpu - each.work;
    state.counters["thread_cpu"] = each.threadCpu;
    state.counters["wakeups"] = each.sleeps;
    state.counters["on_thread"] = onThread / total;
    if (physics > 0) state.counters["physics"] = physics / total * 1e3;
    rowRuns()[name].push_back(each);
}

template <class Level, class... Args>
void runLevel(benchmark::State& state, const char* name, Args... args) {
    runFrames<Level>(state, name, kFrames, [](Level& level, int n) { level.frame(n); return 0.0; }, args...);
}

template <class Level>
double gameFrameOf(Level& level, int n) {
    return level.gameFrame(n);
}

template <class Level, class... Args>
void runGameFrames(benchmark::State& state, const char* name, Args... args) {
    runFrames<Level>(state, name, kGameFrames, gameFrameOf<Level>, args...);
}

const NxU32 kInline = 0u;
const NxU32 kWorker = NX_SF_SIMULATE_SEPARATE_THREAD;

void BM_Level_BulletInline(benchmark::State& state) {
    runLevel<DirectLevel>(state, "Level_BulletInline", kTriggers, false);
}
void BM_Level_LayerInline(benchmark::State& state) {
    runLevel<LayerLevel>(state, "Level_LayerInline", kInline, kTriggers);
}
void BM_Level_BulletThread(benchmark::State& state) {
    runLevel<DirectLevel>(state, "Level_BulletThread", kTriggers, true);
}
void BM_Level_LayerWorker(benchmark::State& state) {
    runLevel<LayerLevel>(state, "Level_LayerWorker", kWorker, kTriggers);
}
void BM_Solid_BulletInline(benchmark::State& state) { runLevel<DirectLevel>(state, "Solid_BulletInline", 0, false); }
void BM_Solid_LayerInline(benchmark::State& state) { runLevel<LayerLevel>(state, "Solid_LayerInline", kInline, 0); }
void BM_Frame_BulletInline(benchmark::State& state) {
    runGameFrames<DirectLevel>(state, "Frame_BulletInline", kTriggers, false);
}
void BM_Frame_LayerWorker(benchmark::State& state) {
    runGameFrames<LayerLevel>(state, "Frame_LayerWorker", kWorker, kTriggers);
}
void BM_Frame_BulletThread(benchmark::State& state) {
    runGameFrames<DirectLevel>(state, "Frame_BulletThread", kTriggers, true);
}
void BM_Frame_LayerInline(benchmark::State& state) {
    runGameFrames<LayerLevel>(state, "Frame_LayerInline", kInline, kTriggers);
}
void BM_HandOff_WorkAlone(benchmark::State& state) {
    runFrames<WorkAlone>(state, "HandOff_WorkAlone", kGameFrames, gameFrameOf<WorkAlone>);
}
void BM_HandOff_PlainThread(benchmark::State& state) {
    runFrames<PlainHandOff>(state, "HandOff_PlainThread", kGameFrames, gameFrameOf<PlainHandOff>);
}
void BM_HandOff_BulletInline(benchmark::State& state) {
    runGameFrames<DirectLevel>(state, "HandOff_BulletInline", 0, false, false);
}
void BM_HandOff_LayerWorker(benchmark::State& state) {
    runGameFrames<LayerLevel>(state, "HandOff_LayerWorker", kWorker, 0, false);
}

template <class Level, class... Args>
void runStreamingFrames(benchmark::State& state, const char* name, Args... args) {
    OtherWork::Streaming streaming;
    runGameFrames<Level>(state, name, args...);
}

void BM_FrameStream_BulletInline(benchmark::State& state) {
    runStreamingFrames<DirectLevel>(state, "FrameStream_BulletInline", kTriggers, false);
}
void BM_FrameStream_LayerWorker(benchmark::State& state) {
    runStreamingFrames<LayerLevel>(state, "FrameStream_LayerWorker", kWorker, kTriggers);
}
void BM_FrameStream_BulletThread(benchmark::State& state) {
    runStreamingFrames<DirectLevel>(state, "FrameStream_BulletThread", kTriggers, true);
}
void BM_HandOffStream_PlainThread(benchmark::State& state) {
    runStreamingFrames<PlainHandOff>(state, "HandOffStream_PlainThread");
}

#define PHYSX_BENCHMARK(name) BENCHMARK(name)->Unit(benchmark::kMillisecond)->UseRealTime()
PHYSX_BENCHMARK(BM_Level_BulletInline);
PHYSX_BENCHMARK(BM_Level_LayerInline);
PHYSX_BENCHMARK(BM_Level_BulletThread);
PHYSX_BENCHMARK(BM_Level_LayerWorker);
PHYSX_BENCHMARK(BM_Solid_BulletInline);
PHYSX_BENCHMARK(BM_Solid_LayerInline);
PHYSX_BENCHMARK(BM_Frame_BulletInline);
PHYSX_BENCHMARK(BM_Frame_LayerWorker);
PHYSX_BENCHMARK(BM_Frame_BulletThread);
PHYSX_BENCHMARK(BM_Frame_LayerInline);
PHYSX_BENCHMARK(BM_HandOff_WorkAlone);
PHYSX_BENCHMARK(BM_HandOff_PlainThread);
PHYSX_BENCHMARK(BM_HandOff_BulletInline);
PHYSX_BENCHMARK(BM_HandOff_LayerWorker);
PHYSX_BENCHMARK(BM_FrameStream_BulletInline);
PHYSX_BENCHMARK(BM_FrameStream_LayerWorker);
PHYSX_BENCHMARK(BM_FrameStream_BulletThread);
PHYSX_BENCHMARK(BM_HandOffStream_PlainThread);

// A row's figures a frame, each the median of its runs; false when it did
// not run. The cpu is the part beyond the work's own.
bool perFrame(const std::string& row, Usage& figures) {
    auto found = rowRuns().find(row);
    if (found == rowRuns().end()) return false;
    auto median = [&found](double (*field)(const Usage&)) {
        std::vector<double> values;
        for (const Usage& run : found->second) values.push_back(field(run));
        return benchtiming::median(values);
    };
    figures.wall = median([](const Usage& u) { return u.wall - u.workWall; });
    figures.cpu = median([](const Usage& u) { return u.cpu - u.work; });
    figures.sleeps = median([](const Usage& u) { return u.sleeps; });
    figures.threadCpu = median([](const Usage& u) { return u.threadCpu; });
    return true;
}

// The spread of a row's processor time beyond the work over its runs: the
// range of the middle half.
double cpuSpread(const std::string& row) {
    std::vector<double> values;
    for (const Usage& run : rowRuns()[row]) values.push_back(run.cpu - run.work);
    std::sort(values.begin(), values.end());
    if (values.size() < 2) return 0;
    return values[values.size() * 3 / 4] - values[values.size() / 4];
}

// With drawing's memory traffic beside it, a step finds the world as cold in
// the caller's caches as in the thread's: Bullet on a plain thread against
// the goal, and the layer against that plain hand-off.
void printStreamingGoals() {
    Usage layer, bullet, thread, plain;
    if (!perFrame("FrameStream_LayerWorker", layer) || !perFrame("FrameStream_BulletInline", bullet) ||
        !perFrame("FrameStream_BulletThread", thread) || !perFrame("HandOffStream_PlainThread", plain))
        return;
    double goal = bullet.cpu + plain.cpu;
    double noise = std::max(cpuSpread("FrameStream_LayerWorker"), cpuSpread("FrameStream_BulletThread"));
    double over = layer.cpu - thread.cpu;
    std::printf("\nWith work that streams 8 MiB a frame, a frame in ms beyond the work's own, medians of the runs:\n");
    std::printf("  cpu of all threads, goal Bullet inline %.4f + one wake-up and sleep %.4f = %.4f:\n", bullet.cpu,
                plain.cpu, goal);
    std::printf("    Bullet on a plain thread %.4f: %s; layer %.4f: %s\n", thread.cpu,
                thread.cpu <= goal ? "met" : "NOT met", layer.cpu, layer.cpu <= goal ? "met" : "NOT met");
    std::printf("  layer vs Bullet's plain hand-off: %+.4f, runs' spread (middle half) %.4f: %s\n", over, noise,
                std::fabs(over) <= noise ? "within noise" : over > 0 ? "above" : "below");
    std::printf("  caller's wall: layer %.4f vs Bullet inline %.4f; wake-ups of the simulation thread %.2f\n",
                layer.wall, bullet.wall, layer.sleeps);
}

// The processor time taken apart, from the rows that isolate each part:
// Bullet itself held to the same goal on a plain thread, what a step costs
// on another thread against inline (where the frame's other physics calls
// are counted with it), and what each hand-off adds to stepping inline.
void printCpuParts(const Usage& layer, const Usage& bullet, const Usage& plain) {
    Usage bulletThread, layerInline;
    if (!perFrame("Frame_BulletThread", bulletThread) || !perFrame("Frame_LayerInline", layerInline)) return;
    double bulletOver = bulletThread.cpu - bullet.cpu - plain.cpu;
    std::printf("\nThe cpu of all threads taken apart, a frame in ms:\n");
    std::printf("  Bullet itself on a plain thread %.4f vs inline %.4f + one wake-up and sleep %.4f: %s (%+.4f)\n",
                bulletThread.cpu, bullet.cpu, plain.cpu, bulletOver <= 0 ? "met" : "NOT met", bulletOver);
    std::printf("  the step on the other thread (its thread's cpu less a plain thread's) vs the frame's physics"
                " inline: Bullet %.4f vs %.4f, layer %.4f vs %.4f\n",
                bulletThread.threadCpu - plain.threadCpu, bullet.cpu, layer.threadCpu - plain.threadCpu,
                layerInline.cpu);
    std::printf("  handing the step off, beyond stepping inline: layer %.4f, Bullet's plain hand-off %.4f\n",
                layer.cpu - layerInline.cpu, bulletThread.cpu - bullet.cpu);
}

void printGoals() {
    Usage layer, bullet, plain;
    if (!perFrame("Frame_LayerWorker", layer) || !perFrame("Frame_BulletInline", bullet) ||
        !perFrame("HandOff_PlainThread", plain))
        return;
    std::printf("\nGoals, a frame in ms beyond the work's own, medians of the runs:\n");
    std::printf("  caller's wall time: layer %.4f vs Bullet inline %.4f: %s\n", layer.wall, bullet.wall,
                layer.wall < bullet.wall ? "below, met" : "NOT below");
    std::printf("  cpu of all threads: layer %.4f vs Bullet inline %.4f + one wake-up and sleep %.4f: %s\n",
                layer.cpu, bullet.cpu, plain.cpu, layer.cpu <= bullet.cpu + plain.cpu ? "met" : "NOT met");
    std::printf("  wake-ups of the simulation thread: %.2f: %s\n", layer.sleeps,
                layer.sleeps <= 2 ? "at most two, met" : "more than two");
    printCpuParts(layer, bullet, plain);
}

void printAllGoals() {
    printGoals();
    printStreamingGoals();
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printAllGoals();
    return 0;
}
