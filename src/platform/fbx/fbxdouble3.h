#pragma once
// Three doubles, the value of a node's local transform properties.

class fbxDouble3 {
public:
    double mData[3];

    fbxDouble3() : mData{0.0, 0.0, 0.0} {}
    fbxDouble3(double x, double y, double z) : mData{x, y, z} {}

    double& operator[](int i) { return mData[i]; }
    const double& operator[](int i) const { return mData[i]; }
    const double* Buffer() const { return mData; }
};
