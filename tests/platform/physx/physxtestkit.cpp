/*
 * Shared helpers for the physics tests. ByteStream is an in-memory NxStream that appends on store
 * and reads from a cursor. HeapTestAllocator passes memory straight to the C heap. FloorMesh
 * builds a flat grid mesh that cookFloor cooks into bytes. TestScene owns one SDK and scene, adds
 * a few kinds of actors, and steps frames by starting a step, waiting for the step job to begin,
 * then polling until rigid bodies are finished.
 */
#include "physxtestkit.h"

#include <cstdlib>
#include <cstring>
#include <thread>

#include "bulletscene.h"

namespace physxtest {

// Reading past the end copies what is left, zero-fills the rest and stops the cursor at the end.
// With 10 bytes, cursor 8 and a read of 4, it copies 2, zeroes 2 and leaves the cursor at 10.
void ByteStream::readBuffer(void* buffer, NxU32 size) const {
    size_t available = bytes.size() - cursor;
    size_t n = size < available ? size : available;
    if (n) std::memcpy(buffer, bytes.data() + cursor, n);
    if (n < size) std::memset(static_cast<uint8_t*>(buffer) + n, 0, size - n);
    cursor += n;
}

NxStream& ByteStream::storeBuffer(const void* buffer, NxU32 size) {
    const uint8_t* p = static_cast<const uint8_t*>(buffer);
    bytes.insert(bytes.end(), p, p + size);
    return *this;
}

void* HeapTestAllocator::realloc(void* memory, NxU32 size) { return std::realloc(memory, size); }
void* HeapTestAllocator::take(NxU32 size) { return std::malloc(size); }
void HeapTestAllocator::give(void* memory) { std::free(memory); }

// Builds (cells + 1)² points spaced 2·half/cells apart from -half to +half at height y. Each cell
// gets the triangles {a,c,b} and {b,c,d}, where b is a's neighbour in x and c is a's neighbour in
// z. For cells = 1 this gives {0,2,1,1,2,3}.
FloorMesh::FloorMesh(float half, float y, int cells) {
    float cell = 2 * half / cells;
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x) points.insert(points.end(), {x * cell - half, y, z * cell - half});
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) {
            NxU32 a = z * (cells + 1) + x, b = a + 1, c = a + cells + 1, d = c + 1;
            triangles.insert(triangles.end(), {a, c, b, b, c, d});
        }
}

// The descriptor points into this object's vectors, so the FloorMesh must stay alive and unchanged
// for as long as the descriptor is used.
NxTriangleMeshDesc FloorMesh::desc() const {
    NxTriangleMeshDesc d;
    d.numVertices = (NxU32)points.size() / 3;
    d.numTriangles = (NxU32)triangles.size() / 3;
    d.pointStrideBytes = 3 * sizeof(float);
    d.triangleStrideBytes = 3 * sizeof(NxU32);
    d.points = points.data();
    d.triangles = triangles.data();
    return d;
}

// The cook result is not checked. The bytes are returned as they stand after the cook.
std::vector<uint8_t> cookFloor(float half, float y, int cells) {
    FloorMesh floor(half, y, cells);
    ByteStream out;
    NxCookTriangleMesh(floor.desc(), out);
    return out.bytes;
}

TestScene::TestScene(NxUserAllocator* allocator, NxU32 sceneFlags) {
    sdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION, allocator);
    NxSceneDesc desc;
    desc.gravity.set(0.0f, -9.8f, 0.0f);
    // The value 0xFFFFFFFF means keep the descriptor's default flags.
    if (sceneFlags != 0xFFFFFFFFu) desc.flags = sceneFlags;
    scene = sdk->createScene(desc);
    // Sets restitution and both frictions of material 0 to 0.5. Every shape here keeps the default
    // material index 0, so all of them use these values.
    NxMaterial* material = scene->getMaterialFromIndex(0);
    material->setRestitution(0.5f);
    material->setStaticFriction(0.5f);
    material->setDynamicFriction(0.5f);
}

TestScene::~TestScene() { sdk->release(); }

// The shape and actor descriptors live on the stack and are only needed during createActor. Having
// no body makes the floor static.
NxActor* TestScene::addFloor(float half, float y, int cells) {
    ByteStream cooked(cookFloor(half, y, cells));
    NxTriangleMeshShapeDesc shape;
    shape.meshData = sdk->createTriangleMesh(cooked);
    NxActorDesc actor;
    actor.shapes.pushBack(&shape);
    actor.name = "Level";
    return scene->createActor(actor);
}

NxActor* TestScene::addBall(const NxVec3& position, float radius, float density) {
    NxSphereShapeDesc shape;
    shape.radius = radius;
    NxBodyDesc body;
    NxActorDesc actor;
    actor.shapes.pushBack(&shape);
    actor.body = &body;
    actor.density = density;
    actor.globalPose.t = position;
    actor.name = "Kugel";
    return scene->createActor(actor);
}

NxActor* TestScene::addBox(const NxVec3& position, const NxVec3& halfExtents, float density, bool kinematic) {
    NxBoxShapeDesc shape;
    shape.dimensions = halfExtents;
    NxBodyDesc body;
    if (kinematic) body.flags |= NX_BF_KINEMATIC;
    NxActorDesc actor;
    actor.shapes.pushBack(&shape);
    actor.body = &body;
    actor.density = density;
    actor.globalPose.t = position;
    // The name tells a kinematic box from a moving one: "door0" or "crate0".
    actor.name = kinematic ? "door0" : "crate0";
    return scene->createActor(actor);
}

NxActor* TestScene::addTriggerBox(const NxVec3& centre, const NxVec3& halfExtents, const char* name) {
    NxBoxShapeDesc shape;
    shape.dimensions = halfExtents;
    shape.shapeFlags |= NX_TRIGGER_ENABLE;
    NxActorDesc actor;
    actor.shapes.pushBack(&shape);
    actor.globalPose.t = centre;
    actor.name = name;
    return scene->createActor(actor);
}

// Waiting for the step job to begin before polling makes the non-blocking fetchResults loop wait
// on the step that simulate just started.
void TestScene::frame(float dt) {
    scene->simulate(dt);
    scene->flushStream();
    waitUntilStepBegun(*scene);
    while (!scene->fetchResults(NX_RIGID_BODY_FINISHED, false)) std::this_thread::yield();
}

// The cast treats the scene as a BulletScene. This method and callerSteps report how many steps
// ran on the scene's own thread and how many ran on the caller's.
long TestScene::threadSteps() const { return static_cast<BulletScene*>(scene)->step().threadRuns(); }

long TestScene::callerSteps() const { return static_cast<BulletScene*>(scene)->step().callerRuns(); }

// Spins, yielding the thread, until the scene's step job reports that it has begun.
void waitUntilStepBegun(NxScene& scene) {
    const StepJob& step = static_cast<BulletScene&>(scene).step();
    while (!step.begun()) std::this_thread::yield();
}

void TestScene::frames(int count, float dt) {
    for (int i = 0; i < count; ++i) frame(dt);
}

} // namespace physxtest
