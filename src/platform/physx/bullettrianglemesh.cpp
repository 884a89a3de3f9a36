/*
 * Reads a cooked mesh and builds one shared Bullet BVH shape over it, along with the internal edge
 * map used to smooth contacts on shared edges.
 */
#include "bullettrianglemesh.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>

BulletTriangleMesh* BulletTriangleMesh::read(const NxStream& stream) {
    BulletTriangleMesh* triangleMesh = new BulletTriangleMesh;
    if (!triangleMesh->mesh.read(CookedMesh::kTriangleMeshKind, stream)) {
        delete triangleMesh;
        return nullptr;
    }
    triangleMesh->buildShape();
    return triangleMesh;
}

BulletTriangleMesh::~BulletTriangleMesh() {
    // The shape is deleted before the edge map and vertex array it refers to.
    delete shape;
    delete edgeInfo;
    delete vertexArray;
}

void BulletTriangleMesh::buildShape() {
    // Points straight into the cooked mesh's vectors, three indices or three coordinates per
    // entry, so those vectors must not change while the shape lives.
    vertexArray = new btTriangleIndexVertexArray(
        (int)mesh.triangleCount(), (int*)mesh.triangles.data(), 3 * sizeof(NxU32),
        (int)mesh.pointCount(), mesh.points.data(), 3 * sizeof(NxReal));
    shape = new btBvhTriangleMeshShape(vertexArray, true);
    edgeInfo = new btTriangleInfoMap();
    btGenerateInternalEdgeInfo(shape, edgeInfo);
}

bool BulletTriangleMesh::saveToDesc(NxTriangleMeshDesc& desc) const {
    mesh.describe(desc);
    return true;
}
