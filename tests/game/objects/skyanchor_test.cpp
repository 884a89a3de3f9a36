#include "game/skyanchor.h"

#include <gtest/gtest.h>

#include "assets/model.h"

namespace {

// A box's corners as its drawn positions: two opposite corners are enough
// for the anchor, which reads only their extent.
void fillBox(Model& model, const glm::vec3& lo, const glm::vec3& hi) {
    model.allocateDrawArrays(2);
    model.getPositions()[0] = glm::vec4(lo, 1);
    model.getPositions()[1] = glm::vec4(hi, 1);
}

struct AnchorCase {
    const char* name;
    glm::vec3 eye;
    glm::vec3 offset;
};

// The room of a box from (-100, -50, -20) to (300, 50, 20) runs 2 inside it.
const AnchorCase kCases[] = {
    {"at the middle", {100, 0, 0}, {0, 0, 0}},
    {"at the room's corner", {298, 48, -18}, {0, 0, 0}},
    {"past the east wall", {410, 0, 0}, {112, 0, 0}},
    {"below the floor and past the west wall", {-150, -300, 0}, {-52, -252, 0}},
    {"past three walls at once", {-98, 60, 30}, {0, 12, 12}},
};

class SkyAnchorOffset : public ::testing::TestWithParam<AnchorCase> {};

TEST_P(SkyAnchorOffset, MovesTheBoxOnlyAsFarAsTheCameraLeftTheRoom) {
    const AnchorCase& c = GetParam();
    Model sky;
    fillBox(sky, {-100, -50, -20}, {300, 50, 20});
    const glm::vec3 offset = SkyAnchor(&sky).offsetFor(c.eye);
    EXPECT_FLOAT_EQ(c.offset.x, offset.x) << c.name;
    EXPECT_FLOAT_EQ(c.offset.y, offset.y) << c.name;
    EXPECT_FLOAT_EQ(c.offset.z, offset.z) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Places, SkyAnchorOffset, ::testing::ValuesIn(kCases));

TEST(SkyAnchor, HoldsTheCameraAtTheMiddleOfABoxThinnerThanItsClearance) {
    Model sky;
    fillBox(sky, {0, 0, 0}, {10, 3, 10});
    const glm::vec3 offset = SkyAnchor(&sky).offsetFor({5, 4, 5});
    EXPECT_FLOAT_EQ(2.5f, offset.y);
    EXPECT_FLOAT_EQ(0.0f, offset.x);
}

} // namespace
