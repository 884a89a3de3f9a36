/*
 * Converts vectors, 3x3 matrices and poses between the SDK's types and Bullet's, element for
 * element. Both keep matrices by rows, so m[r][c] goes to row r, column c.
 */
#pragma once
// Conversions between the SDK's value types and Bullet's.
#include <LinearMath/btTransform.h>

#include "NxFoundation.h"

inline btVector3 toBullet(const NxVec3& v) { return btVector3(v.x, v.y, v.z); }
inline NxVec3 toNx(const btVector3& v) { return NxVec3(v.x(), v.y(), v.z()); }

inline btMatrix3x3 toBullet(const NxMat33& m) {
    return btMatrix3x3(m.m[0][0], m.m[0][1], m.m[0][2],
                       m.m[1][0], m.m[1][1], m.m[1][2],
                       m.m[2][0], m.m[2][1], m.m[2][2]);
}

inline NxMat33 toNx(const btMatrix3x3& b) {
    NxMat33 m;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m.m[r][c] = b[r][c];
    return m;
}

// The rotation becomes the basis and the translation becomes the origin.
inline btTransform toBullet(const NxMat34& pose) { return btTransform(toBullet(pose.M), toBullet(pose.t)); }
inline NxMat34 toNx(const btTransform& t) { return NxMat34(toNx(t.getBasis()), toNx(t.getOrigin())); }
