/*
 * A transform held as four rows: rows 0 to 2 are the images of the X, Y and Z axes, rotated and
 * scaled, and row 3 is the translation, so a point is a row vector multiplied from the left.
 * SetTRS builds the rows from translation, Euler angles and scaling. GetT, GetS and GetR read them
 * back by taking row 3, the axis lengths, and the angles of the axes divided by those lengths.
 */
#include "kfbxxmatrix.h"

#include <algorithm>
#include <cmath>

namespace {

const double kPi = 3.14159265358979323846;
double toRadians(double degrees) { return degrees * kPi / 180.0; }
double toDegrees(double radians) { return radians * 180.0 / kPi; }

// Rz(z) * Ry(y) * Rx(x) on column vectors, as rotation[row][column].
void eulerToRotation(const KFbxVector4& angles, double rotation[3][3]) {
    // For x = 90 and y = z = 0, cx = 0 and sx = 1, so rotation[2][1] = 1: the Y axis turns onto Z.
    double cx = std::cos(toRadians(angles[0])), sx = std::sin(toRadians(angles[0]));
    double cy = std::cos(toRadians(angles[1])), sy = std::sin(toRadians(angles[1]));
    double cz = std::cos(toRadians(angles[2])), sz = std::sin(toRadians(angles[2]));
    rotation[0][0] = cy * cz;
    rotation[0][1] = sx * sy * cz - cx * sz;
    rotation[0][2] = cx * sy * cz + sx * sz;
    rotation[1][0] = cy * sz;
    rotation[1][1] = sx * sy * sz + cx * cz;
    rotation[1][2] = cx * sy * sz - sx * cz;
    rotation[2][0] = -sy;
    rotation[2][1] = sx * cy;
    rotation[2][2] = cx * cy;
}

} // namespace

void KFbxXMatrix::SetIdentity() {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) mData[r][c] = (r == c) ? 1.0 : 0.0;
}

void KFbxXMatrix::SetT(const KFbxVector4& translation) {
    mData[3] = KFbxVector4(translation[0], translation[1], translation[2], 1.0);
}

void KFbxXMatrix::SetR(const KFbxVector4& eulerDegrees) {
    // Keeps only the translation: any earlier scaling becomes 1.
    SetTRS(GetT(), eulerDegrees, KFbxVector4(1.0, 1.0, 1.0));
}

void KFbxXMatrix::SetS(const KFbxVector4& scaling) {
    // Keeps only the translation: any earlier rotation becomes zero.
    SetTRS(GetT(), KFbxVector4(0.0, 0.0, 0.0), scaling);
}

void KFbxXMatrix::SetTRS(const KFbxVector4& translation, const KFbxVector4& eulerDegrees,
                         const KFbxVector4& scaling) {
    double rotation[3][3];
    eulerToRotation(eulerDegrees, rotation);
    // Row `axis` holds the image of that axis: column `axis` of R, scaled.
    for (int axis = 0; axis < 3; ++axis) {
        for (int k = 0; k < 3; ++k) mData[axis][k] = rotation[k][axis] * scaling[axis];
        // Rows 0 to 2 end in 0 and SetT ends row 3 in 1, as an affine matrix needs.
        mData[axis][3] = 0.0;
    }
    SetT(translation);
}

KFbxVector4 KFbxXMatrix::GetT() const { return KFbxVector4(mData[3][0], mData[3][1], mData[3][2], 1.0); }

bool KFbxXMatrix::mirrors() const {
    const KFbxVector4 &a = mData[0], &b = mData[1], &c = mData[2];
    // The determinant of the three axis rows; it is negative exactly when the transform mirrors.
    double determinant = a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                         a[2] * (b[0] * c[1] - b[1] * c[0]);
    return determinant < 0.0;
}

double KFbxXMatrix::axisLength(int axis) const {
    const KFbxVector4& v = mData[axis];
    double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // A mirroring matrix reports every length negative, so one built with scaling (-1, 1, 1) gives
    // back (-1, -1, -1), and the rotation makes up the rest.
    return mirrors() ? -length : length;
}

KFbxVector4 KFbxXMatrix::GetS() const {
    return KFbxVector4(axisLength(0), axisLength(1), axisLength(2), 1.0);
}

KFbxVector4 KFbxXMatrix::GetR() const {
    double rotation[3][3];
    for (int axis = 0; axis < 3; ++axis) {
        double length = axisLength(axis);
        for (int k = 0; k < 3; ++k)
            rotation[k][axis] = length != 0.0 ? mData[axis][k] / length : mData[axis][k];
    }
    // Clamped because rounding can push the entry just past ±1, where asin has no value.
    double sinY = std::max(-1.0, std::min(1.0, -rotation[2][0]));
    double x, y = std::asin(sinY), z;
    if (std::fabs(sinY) < 1.0 - 1e-12) {
        x = std::atan2(rotation[2][1], rotation[2][2]);
        z = std::atan2(rotation[1][0], rotation[0][0]);
    } else {
        // Gimbal lock: X and Z turn about the same axis; give it all to X.
        x = std::atan2(-rotation[1][2], rotation[1][1]);
        z = 0.0;
    }
    // The fourth value is 0, as these are angles and not a point.
    return KFbxVector4(toDegrees(x), toDegrees(y), toDegrees(z), 0.0);
}

KFbxVector4 KFbxXMatrix::MultT(const KFbxVector4& point) const {
    // The point's fourth value is never read; the result's is always 1.
    KFbxVector4 result(0.0, 0.0, 0.0, 1.0);
    for (int k = 0; k < 3; ++k)
        result[k] = point[0] * mData[0][k] + point[1] * mData[1][k] + point[2] * mData[2][k] +
                    mData[3][k];
    return result;
}

KFbxXMatrix KFbxXMatrix::operator*(const KFbxXMatrix& other) const {
    // In row storage, "this after other" is other's rows times this matrix.
    KFbxXMatrix product;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) sum += other.mData[r][k] * mData[k][c];
            product.mData[r][c] = sum;
        }
    return product;
}
