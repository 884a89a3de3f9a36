#pragma once
// A cooked triangle mesh with the Bullet shape built over it once; every
// shape that uses the mesh shares that collision shape. The shape also
// knows which of its edges lie inside a smooth surface, so that a ball
// rolling across them does not bump (see bulletsdk.cpp).
#include "NxTriangleMesh.h"
#include "cookedmesh.h"

class btBvhTriangleMeshShape;
class btTriangleIndexVertexArray;
struct btTriangleInfoMap;

class BulletTriangleMesh : public NxTriangleMesh {
public:
    BT_DECLARE_ALIGNED_ALLOCATOR();

    // Null when the stream holds no whole, consistent triangle mesh.
    static BulletTriangleMesh* read(const NxStream& stream);
    ~BulletTriangleMesh() override;

    bool saveToDesc(NxTriangleMeshDesc& desc) const override;
    NxU32 getReferenceCount() override { return references; }

    btBvhTriangleMeshShape* collisionShape() const { return shape; }
    void addReference() { ++references; }
    void removeReference() { --references; }

private:
    BulletTriangleMesh() = default;
    void buildShape();

    CookedMesh mesh;
    btTriangleIndexVertexArray* vertexArray = nullptr;
    btBvhTriangleMeshShape* shape = nullptr;
    btTriangleInfoMap* edgeInfo = nullptr;
    NxU32 references = 0;
};
