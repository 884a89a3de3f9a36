/*
 * Unit tests for an enemy's two patrols and for its construction, run against FakeActor so that
 * every placement the enemy makes on its physics actor can be read back. The straight patrols run
 * in 0.1 s steps at speed 20, so the enemy moves 2 units a step. After each step the tests check
 * the position, the actor and the swap of start and end together. The circle patrols check that
 * the angle stays within one turn and that the position is the centre plus the radius times (sin,
 * 0, cos) of the angle.
 */
#include "game/enemy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fakeactor.h"
#include "game/testmesh.h"

namespace {

// Two pi, the bound the circle tests expect the angle to stay below.
const double kTwoPi = 6.283185307179586;

// The comparison is exact because the enemy is expected to hand its own position to the actor
// unchanged, with no rounding on the way.
void expectActorAt(const FakeActor& actor, const glm::vec3& position) {
    EXPECT_EQ(position.x, actor.placed.x);
    EXPECT_EQ(position.y, actor.placed.y);
    EXPECT_EQ(position.z, actor.placed.z);
}

// Builds an enemy on the heap that patrols the x axis from the origin to endX at speed 20; the
// caller deletes it.
Enemy* lineEnemy(float endX) {
    Enemy* enemy = new Enemy();
    enemy->setPosition(0.0, 0.0, 0.0);
    enemy->setStart(0.0, 0.0, 0.0);
    enemy->setEnd(endX, 0.0, 0.0);
    enemy->setSpeed(20.0);
    return enemy;
}

struct LineCase {
    const char* label;
    float endX;
    std::vector<float> xs; // x after each step of 0.1 s (length 2)
    int exchangedAfterStep; // 1-based; 0: none within the steps
};

// Lets gtest name a failing case by its label instead of printing its raw bytes.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.label; }

class EnemyPatrolLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(EnemyPatrolLine, StepsCarryTheActorAndExchangeTheEndsOnArrival) {
    const LineCase& c = GetParam();
    Enemy* enemy = lineEnemy(c.endX);
    FakeActor actor;
    for (size_t step = 0; step < c.xs.size(); ++step) {
        SCOPED_TRACE(step + 1);
        enemy->patrolLine(0.1, &actor);
        EXPECT_EQ(glm::vec3(c.xs[step], 0.0f, 0.0f), enemy->getPosition());
        expectActorAt(actor, enemy->getPosition());
        // Once the swap has happened it holds: with exchangedAfterStep 5, steps 5 and 6 both
        // expect start at endX and end at the origin.
        bool exchanged = c.exchangedAfterStep != 0 && static_cast<int>(step) + 1 >= c.exchangedAfterStep;
        EXPECT_EQ(exchanged ? glm::vec3(0.0f) : glm::vec3(c.endX, 0.0f, 0.0f), enemy->end);
        EXPECT_EQ(exchanged ? glm::vec3(c.endX, 0.0f, 0.0f) : glm::vec3(0.0f), enemy->start);
    }
    // One placement per step, because the patrol sets the actor's position exactly once on each
    // call.
    EXPECT_EQ(c.xs.size(), actor.placements.size());
    delete enemy;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EnemyPatrolLine,
    ::testing::Values(
        // The fifth step overshoots 9 by one and turns back.
        LineCase{"overshoot", 9.0f, {2, 4, 6, 8, 10, 8}, 5},
        // Landing exactly is no arrival (the test is strict); the next step
        // finds no heading, stays put and turns back.
        LineCase{"exactLanding", 8.0f, {2, 4, 6, 8, 8, 6}, 5}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.label); });

// An enemy already standing on its end has a zero heading, and the step must not normalise that
// into NaN. The enemy must stay put and still swap its ends, so end becomes the old start of -7.
TEST(EnemyPatrolLine, AnEnemyOnItsEndPointNeverGetsNaN) {
    Enemy enemy;
    enemy.setPosition(3.0, -2.0, 5.0);
    enemy.setStart(-7.0, -2.0, 5.0);
    enemy.setEnd(3.0, -2.0, 5.0);
    enemy.setSpeed(25.0);
    FakeActor actor;
    enemy.patrolLine(0.02, &actor);
    EXPECT_EQ(glm::vec3(3.0f, -2.0f, 5.0f), enemy.getPosition());
    EXPECT_TRUE(actor.placed.isFinite());
    expectActorAt(actor, enemy.getPosition());
    EXPECT_EQ(glm::vec3(-7.0f, -2.0f, 5.0f), enemy.end);
}

// The position set first is taken as the centre. At angle 0 the enemy goes the radius along +z
// (-48 + 15 = -33), and at pi it goes along -z (106 - 59 = 47). There x is only near its centre,
// because the sine of a rounded pi is not exactly zero.
TEST(EnemyPlaceOnCircle, MovesFromTheCentreToTheStartAngle) {
    Enemy atZero;
    atZero.setPosition(115.0, 1.0, -48.0);
    atZero.setRadius(15.0);
    atZero.placeOnCircle();
    EXPECT_EQ(glm::vec3(115.0f, 1.0f, -33.0f), atZero.getPosition());

    Enemy atPi;
    atPi.setPosition(45.0, -12.0, 106.0);
    atPi.setRadius(59.0);
    atPi.setAngle(3.141592653589793);
    atPi.placeOnCircle();
    EXPECT_NEAR(45.0f, atPi.getPosition().x, 1e-5);
    EXPECT_FLOAT_EQ(-12.0f, atPi.getPosition().y);
    EXPECT_FLOAT_EQ(47.0f, atPi.getPosition().z);
}

struct CircleCase {
    const char* label;
    bool reverse;
    double startAngle;
    double angleAfter; // after one step of 0.02 rad
};

void PrintTo(const CircleCase& c, std::ostream* os) { *os << c.label; }

class EnemyPatrolCircle : public ::testing::TestWithParam<CircleCase> {};

// Speed 2 over 0.01 s turns 0.02 rad. A reversed start of 0.01 gives -0.01, which is brought back
// to 2 pi - 0.01. A forward start of 2 pi - 0.01 gives 2 pi + 0.01, which is brought down to 0.01.
TEST_P(EnemyPatrolCircle, KeepsTheAngleInOneTurnAndTheActorOnTheEnemy) {
    const CircleCase& c = GetParam();
    Enemy enemy;
    enemy.setCircleMode(true);
    enemy.setPosition(-169.0, 8.0, -7.0);
    enemy.setRadius(62.0);
    enemy.setSpeed(2.0);
    enemy.setAngle(c.startAngle);
    enemy.setReverse(c.reverse);
    enemy.placeOnCircle();
    FakeActor actor;
    enemy.patrolCircle(0.01, &actor);
    EXPECT_NEAR(c.angleAfter, enemy.angle, 1e-6);
    glm::vec3 p = enemy.getPosition();
    EXPECT_NEAR(-169.0 + std::sin(c.angleAfter) * 62.0, p.x, 1e-3);
    EXPECT_FLOAT_EQ(8.0f, p.y);
    EXPECT_NEAR(-7.0 + std::cos(c.angleAfter) * 62.0, p.z, 1e-3);
    expectActorAt(actor, p);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EnemyPatrolCircle,
    ::testing::Values(CircleCase{"reversedBelowZero", true, 0.01, kTwoPi - 0.01},
                      CircleCase{"reversedInside", true, 1.0, 0.98},
                      CircleCase{"forwardPastFullTurn", false, kTwoPi - 0.01, 0.01},
                      CircleCase{"forwardInside", false, 1.0, 1.02}),
    [](const ::testing::TestParamInfo<CircleCase>& info) { return std::string(info.param.label); });

// 1000 steps of 0.016 s at speed 1.5 turn 24 rad, which wraps the angle several times. The centre
// is recovered by subtracting the radius offset at the final angle.
TEST(EnemyPatrolCircle, AThousandStepsStayOnTheCircleAroundTheCentre) {
    Enemy enemy;
    enemy.setCircleMode(true);
    enemy.setPosition(-4.0, 99.0, 22.0);
    enemy.setRadius(32.0);
    enemy.setSpeed(1.5);
    enemy.placeOnCircle();
    FakeActor actor;
    for (int frame = 0; frame < 1000; ++frame) enemy.patrolCircle(0.016, &actor);
    EXPECT_GE(enemy.angle, 0.0);
    EXPECT_LT(enemy.angle, kTwoPi);
    glm::vec3 centre = enemy.getPosition() -
                       glm::vec3(std::sin(enemy.angle) * 32.0, 0.0, std::cos(enemy.angle) * 32.0);
    EXPECT_NEAR(-4.0f, centre.x, 1e-2); // float rounding builds up, but slowly
    EXPECT_FLOAT_EQ(99.0f, centre.y);
    EXPECT_NEAR(22.0f, centre.z, 1e-2);
    EXPECT_EQ(1000u, actor.placements.size());
}

// Building from a model carries over its geometry and position. It does not carry over the buffer
// handle (7 becomes 0) or the satellite.
TEST(EnemyConstruction, DefaultsAndTheViewOfAModel) {
    Model source;
    gametest::fillTriangles(source, 1, 1.0f);
    source.setPosition(1.0, 2.0, 3.0);
    source.positionBuffer = 7;
    source.satelliteAttached = true;

    Enemy enemy(source);
    EXPECT_EQ(source.getPositions(), enemy.getPositions());
    EXPECT_EQ(source.getControlPoints(), enemy.getControlPoints());
    EXPECT_EQ(glm::vec3(1.0f, 2.0f, 3.0f), enemy.getPosition());
    EXPECT_EQ(3, enemy.getPolygonVertexCount());
    EXPECT_EQ(0u, enemy.positionBuffer);
    EXPECT_FALSE(enemy.hasSatellite());
    EXPECT_FALSE(enemy.usePose);
    EXPECT_TRUE(enemy.isActive());
    EXPECT_DOUBLE_EQ(0.1, enemy.speed);
    EXPECT_EQ(glm::vec3(0.0f), enemy.start);
    EXPECT_EQ(glm::vec3(0.0f), enemy.end);
    EXPECT_FALSE(enemy.isCircleMode());

    Enemy plain;
    EXPECT_TRUE(plain.isActive());
    EXPECT_TRUE(plain.isVisible());
    EXPECT_DOUBLE_EQ(0.1, plain.speed);
    EXPECT_DOUBLE_EQ(0.0, plain.angle);
    EXPECT_FALSE(plain.reverse);
}

} // namespace
