// Feeds arbitrary bytes to mesh creation through the game's read buffer. The
// first byte picks the use of the rest:
//   even: the rest is a cooked stream, read as a triangle and a convex mesh;
//   odd:  the rest is a mesh (a flags byte, a point count byte, that many
//         points of three floats, then indices up to the end), cooked both
//         ways and read back whole and cut short.
// Every mesh made is checked through its descriptor and put into a scene
// with a falling ball for one step.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "NxCooking.h"
#include "NxPhysics.h"
#include "fuzzcheck.h"
#include "physics/stream.h"

using fuzzcheck::readAll;
using fuzzcheck::require;

namespace {

// An SDK and a scene that steps on the calling thread, made once.
struct World {
    NxPhysicsSDK* sdk;
    NxScene* scene;

    World() : sdk(NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION)), scene(nullptr) {
        require(sdk != nullptr);
        NxSceneDesc desc;
        desc.gravity.set(0.0f, -9.8f, 0.0f);
        desc.flags = 0;
        scene = sdk->createScene(desc);
        require(scene != nullptr);
    }
};

World& world() {
    static World instance;
    return instance;
}

// What a mesh's descriptor shows: points of three finite floats, indices
// that name points, arrays as long as the counts say.
template <class MeshDesc>
void checkDesc(const MeshDesc& desc, NxU32 minPoints) {
    require(desc.numVertices >= minPoints && desc.numTriangles >= 1);
    require(desc.pointStrideBytes == 12 && desc.triangleStrideBytes == 12);
    const NxReal* points = static_cast<const NxReal*>(desc.points);
    const NxU32* triangles = static_cast<const NxU32*>(desc.triangles);
    for (NxU32 i = 0; i < desc.numVertices * 3; ++i) require(std::isfinite(points[i]));
    for (NxU32 i = 0; i < desc.numTriangles * 3; ++i) require(triangles[i] < desc.numVertices);
}

NxActor* addActor(NxShapeDesc& shape, bool dynamic) {
    NxBodyDesc body;
    NxActorDesc actor;
    actor.shapes.pushBack(&shape);
    if (dynamic) {
        actor.body = &body;
        actor.density = 1.0f;
    }
    return world().scene->createActor(actor);
}

// The mesh in a scene with a ball dropped onto it, for one step.
void stepWith(NxTriangleMesh* triangleMesh, NxConvexMesh* convexMesh) {
    std::vector<NxActor*> actors;
    if (triangleMesh) {
        NxTriangleMeshShapeDesc shape;
        shape.meshData = triangleMesh;
        actors.push_back(addActor(shape, false));
    }
    if (convexMesh) {
        NxConvexShapeDesc shape;
        shape.meshData = convexMesh;
        actors.push_back(addActor(shape, true));
    }
    NxSphereShapeDesc ball;
    ball.radius = 0.5f;
    actors.push_back(addActor(ball, true));
    NxScene& scene = *world().scene;
    scene.simulate(1.0f / 60.0f);
    scene.flushStream();
    scene.fetchResults(NX_RIGID_BODY_FINISHED, true);
    for (NxActor* actor : actors) {
        require(actor != nullptr);
        scene.releaseActor(*actor);
    }
}

// Reads both kinds of mesh from the bytes, checks and uses what was made.
void createFrom(const uint8_t* bytes, size_t size) {
    NxPhysicsSDK& sdk = *world().sdk;
    NxTriangleMesh* triangleMesh = sdk.createTriangleMesh(MemoryReadBuffer(bytes, (NxU32)size));
    NxConvexMesh* convexMesh = sdk.createConvexMesh(MemoryReadBuffer(bytes, (NxU32)size));
    if (triangleMesh) {
        NxTriangleMeshDesc desc;
        require(triangleMesh->saveToDesc(desc));
        checkDesc(desc, 1);
    }
    if (convexMesh) {
        NxConvexMeshDesc desc;
        require(convexMesh->saveToDesc(desc));
        checkDesc(desc, 4);
    }
    if (triangleMesh || convexMesh) stepWith(triangleMesh, convexMesh);
    if (triangleMesh) sdk.releaseTriangleMesh(*triangleMesh);
    if (convexMesh) sdk.releaseConvexMesh(*convexMesh);
    require(sdk.getNbTriangleMeshes() == 0 && sdk.getNbConvexMeshes() == 0);
}

// The mesh in the input, as a descriptor's arrays.
struct InputMesh {
    NxU32 flags = 0;
    NxU32 numPoints = 0;
    NxU32 numTriangles = 0;
    NxU32 triangleStride = 12;
    std::vector<uint8_t> points;
    std::vector<uint8_t> triangles;

    InputMesh(const uint8_t* data, size_t size) {
        if (size < 2) return;
        flags = data[0];
        size_t pointBytes = std::min<size_t>(data[1] * 12u, size - 2);
        numPoints = (NxU32)(pointBytes / 12);
        points.assign(data + 2, data + 2 + numPoints * 12);
        triangleStride = (flags & NX_MF_16_BIT_INDICES) ? 6 : 12;
        size_t rest = size - 2 - numPoints * 12;
        numTriangles = (NxU32)(rest / triangleStride);
        triangles.assign(data + 2 + numPoints * 12, data + size);
    }

    template <class MeshDesc>
    MeshDesc desc(NxU32 descFlags) const {
        MeshDesc d;
        d.numVertices = numPoints;
        d.numTriangles = numTriangles;
        d.pointStrideBytes = 12;
        d.triangleStrideBytes = triangleStride;
        d.points = points.empty() ? nullptr : points.data();
        d.triangles = triangles.empty() ? nullptr : triangles.data();
        d.flags = descFlags;
        return d;
    }
};

void cookAndCreate(const InputMesh& mesh, bool convex, size_t cutFrom) {
    MemoryWriteBuffer cooked;
    bool done = convex ? NxCookConvexMesh(mesh.desc<NxConvexMeshDesc>(mesh.flags), cooked)
                       : NxCookTriangleMesh(mesh.desc<NxTriangleMeshDesc>(mesh.flags & 3), cooked);
    if (!done) {
        require(cooked.currentSize == 0);
        return;
    }
    createFrom(cooked.data, cooked.currentSize);
    // The same stream cut short must be refused.
    NxU32 kept = (NxU32)(cutFrom % cooked.currentSize);
    NxPhysicsSDK& sdk = *world().sdk;
    require(!sdk.createTriangleMesh(MemoryReadBuffer(cooked.data, kept)));
    require(!sdk.createConvexMesh(MemoryReadBuffer(cooked.data, kept)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    if (data[0] % 2 == 0) {
        createFrom(data + 1, size - 1);
    } else {
        InputMesh mesh(data + 1, size - 1);
        cookAndCreate(mesh, false, data[0] * 7u);
        cookAndCreate(mesh, true, data[0] * 13u);
    }
    return 0;
}
