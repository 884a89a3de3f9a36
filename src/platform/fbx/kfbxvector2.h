/*
 * A pair of doubles used as a texture coordinate, (0, 0) by default.
 */
#pragma once
// Two doubles: a texture coordinate.

class KFbxVector2 {
public:
    double mData[2];

    KFbxVector2() : mData{0.0, 0.0} {}
    KFbxVector2(double u, double v) : mData{u, v} {}

    double& operator[](int i) { return mData[i]; }
    const double& operator[](int i) const { return mData[i]; }
    // Exact comparison, with no tolerance.
    bool operator==(const KFbxVector2& v) const {
        return mData[0] == v.mData[0] && mData[1] == v.mData[1];
    }
    bool operator!=(const KFbxVector2& v) const { return !(*this == v); }
};
