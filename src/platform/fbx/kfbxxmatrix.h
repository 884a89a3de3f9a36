#pragma once
// An affine 4x4 matrix of doubles. Stored as four rows: rows 0 to 2 are the
// images of the X, Y and Z axes, row 3 is the translation, so a point p maps
// to p.x * row0 + p.y * row1 + p.z * row2 + row3. The product A * B applies B
// first, then A. Rotations are Euler angles in degrees, turning about X
// first, then Y, then Z (right-handed).
#include "kfbxvector4.h"

class KFbxXMatrix {
public:
    KFbxXMatrix() { SetIdentity(); }

    void SetIdentity();
    // Each setter replaces its part and keeps the others: SetT the
    // translation, SetR and SetS the 3x3 part (rotation alone, scaling alone).
    void SetT(const KFbxVector4& translation);
    void SetR(const KFbxVector4& eulerDegrees);
    void SetS(const KFbxVector4& scaling);
    void SetTRS(const KFbxVector4& translation, const KFbxVector4& eulerDegrees,
                const KFbxVector4& scaling);

    KFbxVector4 GetT() const;
    // The rotation as Euler angles in degrees, from the 3x3 part with the
    // scaling (and a mirroring, as a negative scaling) divided out.
    KFbxVector4 GetR() const;
    KFbxVector4 GetS() const;

    double Get(int row, int column) const { return mData[row][column]; }
    // The point (x, y, z, 1) under the whole transform; w of the result is 1.
    KFbxVector4 MultT(const KFbxVector4& point) const;
    KFbxXMatrix operator*(const KFbxXMatrix& other) const;

private:
    bool mirrors() const;
    double axisLength(int axis) const;

    KFbxVector4 mData[4];
};
