#pragma once
// Shared pieces of the rigid-body layer tests: a byte stream over a vector,
// a cooked floor, and a scene with the game's settings that steps on demand.
#include <cstdint>
#include <vector>

#include "NxPhysics.h"

namespace physxtest {

// An NxStream over a growing byte vector. Reads stop at the end of the
// bytes and give zeros beyond them.
class ByteStream : public NxStream {
public:
    ByteStream() = default;
    explicit ByteStream(std::vector<uint8_t> data) : bytes(std::move(data)) {}

    NxU8 readByte() const override { return read<NxU8>(); }
    NxU16 readWord() const override { return read<NxU16>(); }
    NxU32 readDword() const override { return read<NxU32>(); }
    NxF32 readFloat() const override { return read<NxF32>(); }
    NxF64 readDouble() const override { return read<NxF64>(); }
    void readBuffer(void* buffer, NxU32 size) const override;

    NxStream& storeByte(NxU8 v) override { return storeBuffer(&v, sizeof(v)); }
    NxStream& storeWord(NxU16 v) override { return storeBuffer(&v, sizeof(v)); }
    NxStream& storeDword(NxU32 v) override { return storeBuffer(&v, sizeof(v)); }
    NxStream& storeFloat(NxF32 v) override { return storeBuffer(&v, sizeof(v)); }
    NxStream& storeDouble(NxF64 v) override { return storeBuffer(&v, sizeof(v)); }
    NxStream& storeBuffer(const void* buffer, NxU32 size) override;

    std::vector<uint8_t> bytes;
    mutable size_t cursor = 0;

private:
    template <class T>
    T read() const {
        T v;
        readBuffer(&v, sizeof(v));
        return v;
    }
};

// An allocator over the C heap whose every way of taking a block ends in
// take(), and of returning one in give(), for tests to watch or hold back.
class HeapTestAllocator : public NxUserAllocator {
public:
    void* mallocDEBUG(NxU32 size, const char*, int, const char*, NxMemoryType) override { return take(size); }
    void* mallocDEBUG(NxU32 size, const char*, int) override { return take(size); }
    void* malloc(NxU32 size, NxMemoryType) override { return take(size); }
    void* malloc(NxU32 size) override { return take(size); }
    void* realloc(void* memory, NxU32 size) override;
    void free(void* memory) override { give(memory); }

protected:
    virtual void* take(NxU32 size);
    virtual void give(void* memory);
};

// A square floor at height y, from -half to +half in x and z, its face
// pointing up: cells x cells squares of two triangles each.
struct FloorMesh {
    explicit FloorMesh(float half, float y = 0.0f, int cells = 1);
    NxTriangleMeshDesc desc() const;
    std::vector<float> points;  // x, y, z per point
    std::vector<NxU32> triangles;
};

std::vector<uint8_t> cookFloor(float half, float y = 0.0f, int cells = 1);

// An SDK and a scene set up as the game does: gravity (0, -9.8, 0), default
// material 0.5 / 0.5 / 0.5, fixed steps on the simulation thread.
class TestScene {
public:
    explicit TestScene(NxUserAllocator* allocator = nullptr, NxU32 sceneFlags = 0xFFFFFFFFu);
    ~TestScene();

    NxActor* addFloor(float half, float y = 0.0f, int cells = 1);
    NxActor* addBall(const NxVec3& position, float radius = 1.0f, float density = 4.0f);
    NxActor* addBox(const NxVec3& position, const NxVec3& halfExtents, float density, bool kinematic = false);
    NxActor* addTriggerBox(const NxVec3& centre, const NxVec3& halfExtents, const char* name);

    // One frame of dt seconds: simulate, then, as the game's frame loop does
    // while it draws, let the simulation thread begin the step and fetch
    // without blocking until the results are in. The step runs on the
    // thread, not taken back by the fetch.
    void frame(float dt = 1.0f / 60.0f);
    void frames(int count, float dt = 1.0f / 60.0f);
    // Steps run so far on the simulation thread and on the caller.
    long threadSteps() const;
    long callerSteps() const;

    NxPhysicsSDK* sdk = nullptr;
    NxScene* scene = nullptr;
};

// Waits until a runner has taken the scene's started step, so that a fetch
// that follows finds it running or finished and does not run it itself.
void waitUntilStepBegun(NxScene& scene);

} // namespace physxtest
