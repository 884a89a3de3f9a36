// The affine matrix: transform order, Euler angles in and out, mirroring.
#include <gtest/gtest.h>

#include "kfbxxmatrix.h"

namespace {

void expectNear(const KFbxVector4& actual, double x, double y, double z) {
    EXPECT_NEAR(actual[0], x, 1e-9);
    EXPECT_NEAR(actual[1], y, 1e-9);
    EXPECT_NEAR(actual[2], z, 1e-9);
}

TEST(KFbxXMatrix, ScalesThenRotatesThenTranslates) {
    KFbxXMatrix m;
    m.SetTRS(KFbxVector4(0, 0, 5), KFbxVector4(0, 0, 90), KFbxVector4(2, 2, 2));
    expectNear(m.MultT(KFbxVector4(1, 0, 0)), 0, 2, 5);
    // Rotations turn about X first, then Y, then Z: (0,0,1) about X by 90 is
    // (0,-1,0), which Z by 90 turns to (1,0,0).
    KFbxXMatrix r;
    r.SetR(KFbxVector4(90, 0, 90));
    expectNear(r.MultT(KFbxVector4(0, 0, 1)), 1, 0, 0);
}

TEST(KFbxXMatrix, ProductAppliesTheRightFactorFirst) {
    KFbxXMatrix parentRotation, childTranslation;
    parentRotation.SetR(KFbxVector4(0, 0, 90));
    childTranslation.SetT(KFbxVector4(1, 0, 0));
    expectNear((parentRotation * childTranslation).MultT(KFbxVector4(0, 0, 0)), 0, 1, 0);
    expectNear((childTranslation * parentRotation).MultT(KFbxVector4(0, 0, 0)), 1, 0, 0);
}

// Scaling is divided out; a mirroring by all three axes (negative
// determinant) is taken out with it, so the same rotation comes back.
TEST(KFbxXMatrix, GivesBackEulerAnglesWhateverTheScaling) {
    const double angles[][3] = {{0, 0, 0}, {30, -40, 50}, {-170, 10, 120}, {10, 89, -20}};
    for (const auto& a : angles)
        for (double s : {1.0, 3.0, -2.0}) {
            KFbxXMatrix m;
            m.SetTRS(KFbxVector4(1, 2, 3), KFbxVector4(a[0], a[1], a[2]), KFbxVector4(s, s * 2, s * 0.5));
            KFbxVector4 angles = m.GetR();
            EXPECT_NEAR(angles[0], a[0], 1e-7);
            EXPECT_NEAR(angles[1], a[1], 1e-7);
            EXPECT_NEAR(angles[2], a[2], 1e-7);
            expectNear(m.GetS(), s, s * 2, s * 0.5);
        }
}

TEST(KFbxXMatrix, GimbalLockStillRebuildsTheRotation) {
    KFbxXMatrix m;
    m.SetR(KFbxVector4(25, 90, 40));
    KFbxXMatrix rebuilt;
    rebuilt.SetR(m.GetR());
    for (int axis = 0; axis < 3; ++axis) {
        KFbxVector4 unit(axis == 0, axis == 1, axis == 2);
        KFbxVector4 want = m.MultT(unit);
        expectNear(rebuilt.MultT(unit), want[0], want[1], want[2]);
    }
}

} // namespace
