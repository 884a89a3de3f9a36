/*
 * Reads a cooked convex mesh, works out its volume and centroid, and makes Bullet hull shapes from
 * its points. A mesh with fewer than four points or no positive volume is deleted, and read
 * returns null.
 */
#include "bulletconvexmesh.h"

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>

BulletConvexMesh* BulletConvexMesh::read(const NxStream& stream) {
    BulletConvexMesh* convexMesh = new BulletConvexMesh;
    // Fewer than four points cannot enclose a volume.
    if (!convexMesh->mesh.read(CookedMesh::kConvexMeshKind, stream) || convexMesh->mesh.pointCount() < 4) {
        delete convexMesh;
        return nullptr;
    }
    convexMesh->computeVolume();
    // The negated test also rejects NaN and inward-facing triangles, whose volumes sum negative.
    if (!(convexMesh->hullVolume > 0)) {
        delete convexMesh;
        return nullptr;
    }
    return convexMesh;
}

// Sum of the signed tetrahedra from the origin to each outward triangle.
void BulletConvexMesh::computeVolume() {
    double volume = 0;
    double cx = 0, cy = 0, cz = 0;
    const SdkVector<NxReal>& p = mesh.points;
    for (size_t i = 0; i < mesh.triangles.size(); i += 3) {
        const NxReal* a = &p[(size_t)mesh.triangles[i] * 3];
        const NxReal* b = &p[(size_t)mesh.triangles[i + 1] * 3];
        const NxReal* c = &p[(size_t)mesh.triangles[i + 2] * 3];
        // Signed volume of the tetrahedron from the origin, a·(b×c)/6.
        double v = (a[0] * ((double)b[1] * c[2] - (double)b[2] * c[1]) -
                    a[1] * ((double)b[0] * c[2] - (double)b[2] * c[0]) +
                    a[2] * ((double)b[0] * c[1] - (double)b[1] * c[0])) / 6.0;
        volume += v;
        // A tetrahedron's centroid is the mean of its four corners, and the origin corner adds
        // nothing.
        cx += v * (a[0] + b[0] + c[0]) / 4.0;
        cy += v * (a[1] + b[1] + c[1]) / 4.0;
        cz += v * (a[2] + b[2] + c[2]) / 4.0;
    }
    hullVolume = (NxReal)volume;
    if (volume > 0) hullCentroid.set((NxReal)(cx / volume), (NxReal)(cy / volume), (NxReal)(cz / volume));
}

btConvexHullShape* BulletConvexMesh::createCollisionShape(NxReal margin) const {
    btConvexHullShape* shape = new btConvexHullShape();
    for (NxU32 i = 0; i < mesh.pointCount(); ++i) {
        const NxReal* q = &mesh.points[(size_t)i * 3];
        // Bounds are computed once after all points instead of after each one.
        shape->addPoint(btVector3(q[0], q[1], q[2]), false);
    }
    shape->recalcLocalAabb();
    shape->setMargin(margin);
    return shape;
}

bool BulletConvexMesh::saveToDesc(NxConvexMeshDesc& desc) const {
    mesh.describe(desc);
    return true;
}
