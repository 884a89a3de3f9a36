#pragma once
// Four doubles: a point (w = 1), a direction, Euler angles or a scaling.

class KFbxVector4 {
public:
    double mData[4];

    KFbxVector4() : mData{0.0, 0.0, 0.0, 1.0} {}
    KFbxVector4(double x, double y, double z, double w = 1.0) : mData{x, y, z, w} {}

    double& operator[](int i) { return mData[i]; }
    const double& operator[](int i) const { return mData[i]; }
    bool operator==(const KFbxVector4& v) const {
        return mData[0] == v.mData[0] && mData[1] == v.mData[1] && mData[2] == v.mData[2] &&
               mData[3] == v.mData[3];
    }
    bool operator!=(const KFbxVector4& v) const { return !(*this == v); }
};
