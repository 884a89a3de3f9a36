/*
 * Searches captured console text for the assertion lines a failed cooking prints, each prefixed
 * with the given source file's name.
 */
#include "cookingchecks.h"

#include <gtest/gtest.h>

void expectCookingAssertionsInOrder(const std::string& printed, const std::string& sourceFile) {
    size_t failed = printed.find("Assertion failed: false, file " + sourceFile + ", line ");
    size_t invalid = printed.find("Assertion failed: tmsd.isValid(), file " + sourceFile + ", line ");
    ASSERT_NE(failed, std::string::npos) << printed;
    ASSERT_NE(invalid, std::string::npos) << printed;
    // Comparing the two find offsets checks that the cooking's own assertion is printed before the
    // validity one.
    EXPECT_LT(failed, invalid);
}

void expectConvexCookingStopsAtTheMesh(const std::string& printed, const std::string& sourceFile) {
    EXPECT_NE(printed.find("Assertion failed: pMesh, file " + sourceFile + ", line "), std::string::npos)
        << printed;
    // Any appearance of the convex shape description's name would mean work went on past the
    // missing mesh.
    EXPECT_EQ(printed.find("convexShapeDesc"), std::string::npos) << "nothing after the mesh";
}
