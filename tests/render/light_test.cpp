/*
 * Checks a Light's construction and its time step. The position it reports ignores the
 * constructor's first vector. Its marker is one triangle of three indexed corners, each with the
 * given colour and a +z normal. advance() moves only the elapsed time.
 */
#include "render/light.h"

#include <gtest/gtest.h>

namespace {

TEST(Light, KeepsItsFixedPositionAndBuildsTheMarkerFromItsColour) {
    Light light(glm::vec3(5, 6, 7), glm::vec3(1, 2, 3), glm::vec3(4, 5, 6),
                glm::vec4(0, 0, 1, 0), 3.0, 0, 0);
    EXPECT_EQ(glm::vec3(0, 20, 20), light.getPosition());
    EXPECT_EQ(glm::vec3(1, 2, 3), light.getSecondVector());
    ASSERT_EQ(3, light.getMarkerCount());
    const glm::vec4 corners[3] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(corners[i], light.getMarkerPositions()[i]);
        EXPECT_EQ(glm::vec3(0, 0, 1), light.getMarkerNormals()[i]);
        EXPECT_EQ(glm::vec4(0, 0, 1, 0), light.getMarkerColors()[i]);
        EXPECT_EQ(i, light.getMarkerIndices()[i]);
    }
}

TEST(Light, AdvanceAddsAQuarterHundredthToTheElapsedTimeOnly) {
    Light light(glm::vec3(0), glm::vec3(0), glm::vec3(0), glm::vec4(0, 0, 1, 0), 3.0, 0.5, 1.0);
    light.advance();
    light.advance();
    // Two steps of 0.0025 from a start of 1.0 give 1.005, while the two other values and the
    // position stay put.
    EXPECT_DOUBLE_EQ(1.0 + 0.0025 + 0.0025, light.elapsed);
    EXPECT_DOUBLE_EQ(3.0, light.firstValue);
    EXPECT_DOUBLE_EQ(0.5, light.secondValue);
    EXPECT_EQ(glm::vec3(0, 20, 20), light.getPosition());
}

} // namespace
