/*
 * Decides whether two posed shapes overlap, using exact tests for sphere–sphere, sphere–box and
 * box–box pairs. testOverlap dispatches on the Bullet shape types and reports Unknown for any
 * other pairing. Boxes are measured by their half extents with margin, and spheres by their plain
 * radius. Every test rejects only on a strict excess, so shapes that touch count as overlapping.
 */
#include "overlaptest.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <cmath>

namespace {

bool sphereSphere(const btSphereShape* a, const btTransform& poseA, const btSphereShape* b,
                  const btTransform& poseB) {
    btScalar reach = a->getRadius() + b->getRadius();
    // Squared lengths avoid a square root. Radii 1 and 2 with centres 3 apart give 9 <= 9, so
    // touching spheres overlap.
    return (poseA.getOrigin() - poseB.getOrigin()).length2() <= reach * reach;
}

bool sphereBox(const btSphereShape* sphere, const btTransform& spherePose, const btBoxShape* box,
               const btTransform& boxPose) {
    // The sphere centre is moved into the box's frame, where the box is axis-aligned about the
    // origin. outside becomes the offset from the nearest box point, and it is zero on each axis
    // where the centre lies within. Example: half extents (1,1,1) and centre (3,0,0) give outside
    // (2,0,0), which overlaps only when the radius is at least 2.
    btVector3 centre = boxPose.invXform(spherePose.getOrigin());
    btVector3 half = box->getHalfExtentsWithMargin();
    btVector3 outside(0, 0, 0);
    for (int i = 0; i < 3; ++i) {
        if (centre[i] > half[i]) outside[i] = centre[i] - half[i];
        else if (centre[i] < -half[i]) outside[i] = centre[i] + half[i];
    }
    btScalar r = sphere->getRadius();
    return outside.length2() <= r * r;
}

// Separating axes of two boxes: their 6 face normals and 9 edge crossings.
bool boxBox(const btBoxShape* a, const btTransform& poseA, const btBoxShape* b, const btTransform& poseB) {
    const btScalar kParallel = btScalar(1e-6);
    btVector3 ha = a->getHalfExtentsWithMargin();
    btVector3 hb = b->getHalfExtentsWithMargin();
    const btMatrix3x3& ma = poseA.getBasis();
    const btMatrix3x3& mb = poseB.getBasis();
    // r and t give b's rotation and centre offset in a's frame, so a's axes are the coordinate
    // axes for every test below.
    btMatrix3x3 r = ma.transposeTimes(mb);  // b's axes in a's frame
    btVector3 t = ma.transpose() * (poseB.getOrigin() - poseA.getOrigin());
    btMatrix3x3 absR;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) absR[i][j] = std::fabs(r[i][j]) + kParallel;
    // On a's axes, a's projected radius is its half extent; b's is its half extents weighted by
    // row i of absR.
    for (int i = 0; i < 3; ++i) {
        btScalar rb = hb[0] * absR[i][0] + hb[1] * absR[i][1] + hb[2] * absR[i][2];
        if (std::fabs(t[i]) > ha[i] + rb) return false;
    }
    // On b's axes, the centre offset is projected through column j of r.
    for (int j = 0; j < 3; ++j) {
        btScalar ra = ha[0] * absR[0][j] + ha[1] * absR[1][j] + ha[2] * absR[2][j];
        btScalar d = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::fabs(d) > ra + hb[j]) return false;
    }
    // Crosses of a's axis i with b's axis j. Radii and offset use the other two indices in cyclic
    // order; for example, i = 0 gives i1 = 1 and i2 = 2.
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            btScalar ra = ha[i1] * absR[i2][j] + ha[i2] * absR[i1][j];
            btScalar rb = hb[j1] * absR[i][j2] + hb[j2] * absR[i][j1];
            btScalar d = t[i2] * r[i1][j] - t[i1] * r[i2][j];
            if (std::fabs(d) > ra + rb) return false;
        }
    }
    return true;
}

} // namespace

Overlap testOverlap(const btCollisionShape* a, const btTransform& poseA, const btCollisionShape* b,
                    const btTransform& poseB) {
    // A box–sphere pair is swapped into sphereBox's argument order. Any other mixture returns
    // Unknown before result is read.
    int ta = a->getShapeType(), tb = b->getShapeType();
    bool result;
    if (ta == SPHERE_SHAPE_PROXYTYPE && tb == SPHERE_SHAPE_PROXYTYPE)
        result = sphereSphere(static_cast<const btSphereShape*>(a), poseA, static_cast<const btSphereShape*>(b), poseB);
    else if (ta == SPHERE_SHAPE_PROXYTYPE && tb == BOX_SHAPE_PROXYTYPE)
        result = sphereBox(static_cast<const btSphereShape*>(a), poseA, static_cast<const btBoxShape*>(b), poseB);
    else if (ta == BOX_SHAPE_PROXYTYPE && tb == SPHERE_SHAPE_PROXYTYPE)
        result = sphereBox(static_cast<const btSphereShape*>(b), poseB, static_cast<const btBoxShape*>(a), poseA);
    else if (ta == BOX_SHAPE_PROXYTYPE && tb == BOX_SHAPE_PROXYTYPE)
        result = boxBox(static_cast<const btBoxShape*>(a), poseA, static_cast<const btBoxShape*>(b), poseB);
    else
        return Overlap::Unknown;
    return result ? Overlap::Yes : Overlap::No;
}
