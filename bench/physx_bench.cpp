// Stepping a level-like scene through the rigid-body layer against stepping
// the same Bullet world directly: one large static triangle mesh, the ball
// pushed every frame, crates, and 30 static trigger boxes moved every frame.
// The layer should cost at most 1.1 times the direct world.
//
// Level_*: with the triggers. Bullet alone keeps them as objects without
// contact response and reads their overlaps from the contact manifolds
// after each step; the layer tests them itself after each step.
// Solid_*: the same worlds without triggers, the layer's bare overhead.
// *_LayerInline steps inside simulate; *_LayerWorker hands the step to the
// scene's thread and waits for it, as a frame does when it has nothing to
// draw meanwhile.
#include <benchmark/benchmark.h>

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "NxPhysics.h"
#include "platform/physx/physxtestkit.h"

namespace {

const int kGrid = 64;          // quads per side of the level mesh
const float kCell = 2.0f;      // quad size
const int kCrates = 6;
const int kTriggers = 30;
const float kStep = 1.0f / 60.0f;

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

class LayerLevel {
public:
    LayerLevel(NxU32 sceneFlags, int triggerCount) : world(nullptr, sceneFlags) {
        world.sdk->setParameter(NX_SKIN_WIDTH, 0.01f);
        addLevel();
        ball = world.addBall(NxVec3(0, 3, 0), 1.0f, 4.0f);
        for (int i = 0; i < kCrates; ++i) world.addBox(cratePosition(i), NxVec3(1, 1, 1), 0.03f);
        for (int i = 0; i < triggerCount; ++i)
            triggers.push_back(world.addTriggerBox(triggerPosition(i, 0), NxVec3(1, 1, 1), "cube0"));
        world.scene->setUserTriggerReport(&report);
    }

    void frame(int n) {
        for (size_t i = 0; i < triggers.size(); ++i) triggers[i]->setGlobalPosition(triggerPosition((int)i, n));
        ball->addForce(ballPush(n), NX_FORCE, true);
        world.frame(kStep);
    }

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
    NxActor* ball;
    std::vector<NxActor*> triggers;
};

btScalar average(const btCollisionObject* a, const btCollisionObject* b, bool restitution) {
    return restitution ? (a->getRestitution() + b->getRestitution()) / 2 : (a->getFriction() + b->getFriction()) / 2;
}

bool smoothEdges(btManifoldPoint& cp, const btCollisionObjectWrapper* other, int, int,
                 const btCollisionObjectWrapper* mesh, int part, int triangle) {
    btAdjustInternalEdgeContacts(cp, mesh, other, part, triangle);
    return true;
}

// The same world built with Bullet alone, with the settings the layer gives
// it (material averages, sleeping, bounce threshold, split impulses, smooth
// mesh edges); triggers, when asked for, are objects without contact
// response whose overlaps are read from the contact manifolds after each
// step.
class DirectLevel {
public:
    DirectLevel(int triggerCount) : dispatcher(&configuration), world(&dispatcher, &broadphase, &solver, &configuration) {
        gCalculateCombinedFrictionCallback = [](const btCollisionObject* a, const btCollisionObject* b) {
            return average(a, b, false);
        };
        gCalculateCombinedRestitutionCallback = [](const btCollisionObject* a, const btCollisionObject* b) {
            return average(a, b, true);
        };
        gDeactivationTime = 0.4f;
        gContactAddedCallback = smoothEdges;
        world.setGravity(btVector3(0, -9.8f, 0));
        world.getSolverInfo().m_restitutionVelocityThreshold = 2.0f;
        world.getSolverInfo().m_splitImpulsePenetrationThreshold = 0;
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
        for (int i = 0; i < triggerCount; ++i) {
            auto trigger = std::make_unique<btCollisionObject>();
            trigger->setCollisionShape(&triggerShape);
            trigger->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                       btCollisionObject::CF_NO_CONTACT_RESPONSE);
            NxVec3 p = triggerPosition(i, 0);
            trigger->getWorldTransform().setOrigin(btVector3(p.x, p.y, p.z));
            world.addCollisionObject(trigger.get());
            triggers.push_back(std::move(trigger));
        }
    }

    ~DirectLevel() {
        for (auto& trigger : triggers) world.removeCollisionObject(trigger.get());
        for (auto& body : bodies) world.removeRigidBody(body.get());
    }

    void frame(int n) {
        for (size_t i = 0; i < triggers.size(); ++i) {
            NxVec3 p = triggerPosition((int)i, n);
            triggers[i]->getWorldTransform().setOrigin(btVector3(p.x, p.y, p.z));
            world.updateSingleAabb(triggers[i].get());
        }
        NxVec3 push = ballPush(n);
        ball->applyCentralForce(btVector3(push.x, push.y, push.z));
        ball->activate();
        world.stepSimulation(kStep, 0, kStep);
        if (!triggers.empty()) countTriggerOverlaps();
    }

private:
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
        }
        world.addRigidBody(body.get());
        bodies.push_back(std::move(body));
        return bodies.back().get();
    }

    void countTriggerOverlaps() {
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
            if (!(manifold->getBody0()->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) &&
                !(manifold->getBody1()->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE))
                continue;
            for (int k = 0; k < manifold->getNumContacts(); ++k) {
                if (manifold->getContactPoint(k).getDistance() <= 0) {
                    ++overlaps;
                    break;
                }
            }
        }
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
    btBoxShape triggerShape{btVector3(1, 1, 1)};
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btCollisionObject>> triggers;
    btRigidBody* ball;
    long overlaps = 0;
};

const int kFrames = 600;  // ten seconds of play per measured run

// Each run steps a fresh level for the same frames, so every variant does
// the same work; building the level is not measured.
template <class Level, class... Args>
void runLevel(benchmark::State& state, Args... args) {
    for (auto _ : state) {
        state.PauseTiming();
        auto level = std::make_unique<Level>(args...);
        state.ResumeTiming();
        for (int n = 0; n < kFrames; ++n) level->frame(n);
        state.PauseTiming();
        level.reset();
        state.ResumeTiming();
    }
}

const NxU32 kWorker = NX_SF_SIMULATE_SEPARATE_THREAD;

void BM_Level_Bullet(benchmark::State& state) { runLevel<DirectLevel>(state, kTriggers); }
void BM_Level_LayerInline(benchmark::State& state) { runLevel<LayerLevel>(state, 0u, kTriggers); }
void BM_Level_LayerWorker(benchmark::State& state) { runLevel<LayerLevel>(state, kWorker, kTriggers); }
void BM_Solid_Bullet(benchmark::State& state) { runLevel<DirectLevel>(state, 0); }
void BM_Solid_LayerInline(benchmark::State& state) { runLevel<LayerLevel>(state, 0u, 0); }
void BM_Solid_LayerWorker(benchmark::State& state) { runLevel<LayerLevel>(state, kWorker, 0); }

BENCHMARK(BM_Level_Bullet)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Level_LayerInline)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Level_LayerWorker)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Solid_Bullet)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Solid_LayerInline)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Solid_LayerWorker)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
