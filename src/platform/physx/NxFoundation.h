/*
 * Value types for 3D math: float scalar typedefs, a three-float vector, a 3x3 rotation stored by
 * rows and a rigid pose made of a rotation plus a translation. NxMat34 is built from NxMat33 and
 * NxVec3. It maps a point as M * v + t, and poses chain by multiplication, with the right-hand
 * pose applied first. Defaults come from the members themselves: a vector starts at zero, a matrix
 * at identity, so every pose starts as identity. getColumnMajor44 and setColumnMajor44 convert a
 * pose to and from a 16-float OpenGL array.
 */
#pragma once
// Vector and pose values of the rigid-body SDK interface. Plain value types
// with the operations the game and the layer use; no Bullet types leak here.
#include <cmath>

typedef float NxReal;
typedef float NxF32;
typedef double NxF64;
typedef unsigned int NxU32;
typedef int NxI32;
typedef unsigned short NxU16;
typedef unsigned char NxU8;

class NxVec3 {
public:
    NxReal x, y, z;

    NxVec3() : x(0), y(0), z(0) {}
    // Explicit, so a bare float never turns silently into a vector; NxVec3(2) gives (2, 2, 2).
    explicit NxVec3(NxReal a) : x(a), y(a), z(a) {}
    NxVec3(NxReal ax, NxReal ay, NxReal az) : x(ax), y(ay), z(az) {}

    void set(NxReal ax, NxReal ay, NxReal az) { x = ax; y = ay; z = az; }
    void zero() { x = y = z = 0; }
    const NxReal* get() const { return &x; }
    // Indexes the three fields as an array: 0, 1 and 2 give x, y and z. Only those indices are
    // meaningful.
    NxReal& operator[](int i) { return (&x)[i]; }
    NxReal operator[](int i) const { return (&x)[i]; }

    NxReal magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    // Avoids the square root, for comparing lengths.
    NxReal magnitudeSquared() const { return x * x + y * y + z * z; }
    NxReal dot(const NxVec3& v) const { return x * v.x + y * v.y + z * v.z; }
    NxVec3 cross(const NxVec3& v) const {
        // Right-handed: (1, 0, 0) cross (0, 1, 0) gives (0*0 - 0*1, 0*0 - 1*0, 1*1 - 0*0) = (0, 0,
        // 1).
        return NxVec3(y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x);
    }
    // Scales to unit length and returns the length it had; a zero vector stays zero.
    NxReal normalize() {
        NxReal m = magnitude();
        // A NaN length also fails this test, so such a vector is left as it was.
        if (m > 0) { x /= m; y /= m; z /= m; }
        return m;
    }

    NxVec3 operator+(const NxVec3& v) const { return NxVec3(x + v.x, y + v.y, z + v.z); }
    NxVec3 operator-(const NxVec3& v) const { return NxVec3(x - v.x, y - v.y, z - v.z); }
    NxVec3 operator-() const { return NxVec3(-x, -y, -z); }
    NxVec3 operator*(NxReal s) const { return NxVec3(x * s, y * s, z * s); }
    NxVec3 operator/(NxReal s) const { return NxVec3(x / s, y / s, z / s); }
    NxVec3& operator+=(const NxVec3& v) { x += v.x; y += v.y; z += v.z; return *this; }
    NxVec3& operator-=(const NxVec3& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
    NxVec3& operator*=(NxReal s) { x *= s; y *= s; z *= s; return *this; }
    // Exact comparison with no tolerance, so a pose that has drifted by rounding is no longer
    // equal to identity.
    bool operator==(const NxVec3& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(const NxVec3& v) const { return !(*this == v); }

    // Rejects NaN and infinities; the shape and scene descriptors' isValid checks call this.
    bool isFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
    bool isZero() const { return x == 0 && y == 0 && z == 0; }
};

// Lets the scalar stand on the left, as in 2 * v.
inline NxVec3 operator*(NxReal s, const NxVec3& v) { return v * s; }

// 3x3 rotation, stored by rows: m[row][column].
class NxMat33 {
public:
    NxReal m[3][3];

    NxMat33() { id(); }
    void id() {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) m[r][c] = (r == c) ? 1.0f : 0.0f;
    }
    void zero() {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) m[r][c] = 0.0f;
    }
    bool isIdentity() const {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                if (m[r][c] != ((r == c) ? 1.0f : 0.0f)) return false;
        return true;
    }
    NxVec3 getRow(int r) const { return NxVec3(m[r][0], m[r][1], m[r][2]); }
    NxVec3 getColumn(int c) const { return NxVec3(m[0][c], m[1][c], m[2][c]); }
    void setRow(int r, const NxVec3& v) { m[r][0] = v.x; m[r][1] = v.y; m[r][2] = v.z; }
    void setColumn(int c, const NxVec3& v) { m[0][c] = v.x; m[1][c] = v.y; m[2][c] = v.z; }
    // Dots each row with v, so column c is the image of axis c.
    NxVec3 operator*(const NxVec3& v) const {
        return NxVec3(m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
                      m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                      m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z);
    }
    // The product this * b; applying it to v gives the same result as this * (b * v).
    NxMat33 operator*(const NxMat33& b) const {
        NxMat33 r;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                r.m[i][j] = m[i][0] * b.m[0][j] + m[i][1] * b.m[1][j] + m[i][2] * b.m[2][j];
        return r;
    }
    bool operator==(const NxMat33& b) const {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                if (m[r][c] != b.m[r][c]) return false;
        return true;
    }

    bool isFinite() const {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                if (!std::isfinite(m[r][c])) return false;
        return true;
    }
    // src must be a different matrix. With src as *this, the lower triangle would be read after
    // the upper one had already overwritten it.
    void setTransposed(const NxMat33& src) {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) m[r][c] = src.m[c][r];
    }
    // Transposed times v: the inverse rotation of v for a rotation matrix.
    NxVec3 multiplyByTranspose(const NxVec3& v) const {
        // Dots v with each column instead of each row, which needs no transposed copy.
        return NxVec3(m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z,
                      m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
                      m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z);
    }
};

// Rigid pose: rotation M, then translation t.
class NxMat34 {
public:
    NxMat33 M;
    NxVec3 t;

    NxMat34() {}
    // With init false the pose is still identity, because M and t construct themselves.
    explicit NxMat34(bool init) { if (init) id(); }
    NxMat34(const NxMat33& rot, const NxVec3& trans) : M(rot), t(trans) {}

    void id() { M.id(); t.zero(); }
    bool isIdentity() const { return M.isIdentity() && t == NxVec3(); }
    NxVec3 operator*(const NxVec3& v) const { return M * v + t; }
    // Composition: applied to a point, the result equals this * (b * v). For example, with
    // identity rotations, t = (1, 0, 0) and b.t = (0, 2, 0) give t = (1, 2, 0).
    NxMat34 operator*(const NxMat34& b) const { return NxMat34(M * b.M, M * b.t + t); }
    bool operator==(const NxMat34& b) const { return M == b.M && t == b.t; }

    // Inverse of a rigid pose (rotation transposed); true always.
    bool getInverseRT(NxMat34& dest) const {
        // From v = M x + t it follows that x = M^T v - M^T t. This holds only when M is
        // orthonormal, which is not checked. dest must not be this pose, for the reason given at
        // setTransposed.
        dest.M.setTransposed(M);
        dest.t = -(dest.M * t);
        return true;
    }

    // 4x4 column-major form for OpenGL: rotation upper-left, translation in
    // the fourth column, bottom row (0, 0, 0, 1).
    void getColumnMajor44(NxF32* d) const {
        for (int c = 0; c < 3; ++c) {
            // Column c takes d[4c] to d[4c+2]; for example, M.m[1][0] lands in d[1] and M.m[0][1]
            // lands in d[4].
            for (int r = 0; r < 3; ++r) d[c * 4 + r] = M.m[r][c];
            d[c * 4 + 3] = 0.0f;
        }
        d[12] = t.x; d[13] = t.y; d[14] = t.z; d[15] = 1.0f;
    }
    void setColumnMajor44(const NxF32* d) {
        // Reads only the upper-left 3x3 and d[12] to d[14]; d[3], d[7], d[11] and d[15] are
        // ignored.
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r) M.m[r][c] = d[c * 4 + r];
        t.set(d[12], d[13], d[14]);
    }
};
