/*
 * Routes for the autopilot as lists of legs, built fresh on each call so callers may move the legs
 * out. level0 and level1 take the gems of those levels, with most legs named after the gem or
 * place they reach. offTheEdge and atTheClosedDoor are short routes that lose level 0 and press
 * against its closed door. Hold legs wait on predicates over the PilotView, such as the ball's
 * height or a door's.
 */
#include "routes.h"

#include "game/door.h"

namespace {

// Ends once the centre drops below floorY + 1.5, half a unit above where a ball of radius 1 rests
// on a floor at floorY: with -15 that is -13.5 against a resting height of -14.
Leg landed(float floorY) {
    return Leg::hold("landed", [floorY](const PilotView& v) { return v.ball.y < floorY + 1.5f; });
}

// Level-1 enemies: lines across z -54 and -92, circles round the two
// gems near the lift, the hill's three rings, the basin's pair, and the
// rings round the islands' gems.
const int kHillOuter = 4, kHillMiddle = 5, kHillTop = 6, kBasinA = 7, kBasinB = 8;
// Indices into the view's enemies, read by wayIsClear as view.enemies[index] for each dash's watch
// list, so they hold only while the level keeps its enemies in this order.
const int kRingI3 = 9, kRingI4 = 10, kRingI5 = 11, kRingI2 = 12;
const int kNearLiftA = 2;

} // namespace

// The hold before the vault waits until the door has risen past 47. While the ball falls down the
// shaft, the rest leg steers it over cube5, and the next hold waits until it is below -150.
std::vector<Leg> Routes::level0() {
    // The last leg is a roll with no later leg, so exitSpeed lets it pass its end at full speed. A
    // roll before a hold ends at rest, since exitSpeed returns 0 before any leg but a roll or
    // dash.
    return {
        Leg::roll(-70.0f, 88.0f).named("cube3"),
        Leg::roll(-80.0f, -80.0f).named("cube1"),
        Leg::roll(-157.0f, -22.0f).named("cube0"),
        Leg::roll(-215.0f, -86.0f).named("foot of the terrace ramp"),
        Leg::roll(-280.0f, -80.0f, 18.0f).named("cube7 on the terrace"),
        Leg::roll(-450.0f, -80.0f).named("cube6"),
        Leg::rest(-465.0f, -70.0f, 14.0f).named("top of the west ramp"),
        Leg::roll(-465.0f, -15.0f, 18.0f).named("down the west ramp, clear of enemy1"),
        Leg::roll(-430.0f, 70.0f).named("south edge of the bay"),
        Leg::roll(-430.0f, 100.0f, 14.0f).named("down into the bay"),
        Leg::rest(-450.0f, 110.0f, 14.0f).named("cube8"),
        Leg::rest(-430.0f, 109.0f, 14.0f).named("foot of the bay ramp"),
        Leg::roll(-430.0f, 72.0f, 18.0f).named("up out of the bay"),
        Leg::roll(-300.0f, -23.0f).named("cube2, the seventh"),
        Leg::rest(-290.0f, 97.0f).named("before the door"),
        Leg::hold("door open", [](const PilotView& v) { return v.doors[kDoor].getPosition().y > 47.0f; }),
        Leg::roll(-225.0f, 97.0f, 18.0f).named("through the vault into the shaft"),
        // Over "cube5" while falling, then down onto it.
        Leg::hold("down the shaft", [](const PilotView& v) { return v.ball.y < -20.0f; }),
        Leg::rest(-150.0f, -20.0f).named("over cube5"),
        Leg::hold("landed by cube5", [](const PilotView& v) { return v.ball.y < -150.0f; }),
        Leg::roll(233.0f, -27.0f).named("cube9"),
        Leg::roll(233.0f, 165.0f).named("cube10"),
    };
}

std::vector<Leg> Routes::level1() {
    return {
        // The basin: down the ramp along its south wall, round the ring of
        // enemy7 and enemy8, dashing across it for the two gems on it.
        Leg::roll(130.0f, 15.0f).named("east of the basin"),
        Leg::rest(135.0f, 37.0f, 20.0f).named("top of the basin ramp"),
        Leg::rest(84.0f, 37.0f, 20.0f).named("foot of the basin ramp"),
        Leg::rest(38.0f, 38.0f, 20.0f).named("outside the ring by cube14"),
        Leg::dash(37.0f, 56.0f, {kBasinA, kBasinB}).named("cube14"),
        Leg::rest(40.0f, 155.0f).named("inside the ring by cube15"),
        Leg::dash(36.0f, 172.0f, {kBasinA, kBasinB}).named("cube15"),
        Leg::roll(85.0f, 178.0f, 20.0f).named("round the ring"),
        Leg::roll(117.0f, 140.0f, 20.0f).named("round the ring"),
        Leg::rest(115.0f, 104.0f, 20.0f).named("cube13"),
        Leg::roll(120.0f, 60.0f, 20.0f).named("round the ring"),
        Leg::rest(84.0f, 50.0f, 20.0f).named("round the ramp's end"),
        Leg::rest(82.0f, 37.0f, 14.0f).named("foot of the basin ramp"),
        Leg::rest(135.0f, 37.0f, 20.0f).named("up out of the basin"),
        // Near the lift: two gems beside enemy3's ring, one beside enemy2's.
        Leg::roll(160.0f, 10.0f, 20.0f),
        Leg::rest(155.0f, -1.0f, 14.0f).named("cube5"),
        Leg::roll(172.0f, -5.0f, 20.0f),
        Leg::roll(172.0f, -45.0f, 20.0f),
        Leg::rest(157.0f, -48.0f, 14.0f).named("cube4"),
        Leg::roll(150.0f, -72.0f, 20.0f),
        Leg::roll(100.0f, -75.0f, 20.0f),
        Leg::rest(90.0f, -45.0f, 14.0f).named("west of enemy2"),
        Leg::dash(104.0f, -27.0f, {kNearLiftA}, 14.0f).named("cube6"),
        // Between the lines of enemy0 and enemy1.
        Leg::roll(60.0f, -72.0f).named("between the lines"),
        Leg::roll(32.0f, -72.0f).named("cube9"),
        Leg::roll(-25.0f, -72.0f).named("cube8"),
        // The hill, over its road from north to south.
        Leg::roll(-80.0f, 40.0f),
        Leg::rest(-168.0f, 104.0f).named("north foot of the hill"),
        Leg::dash(-168.0f, 43.5f, {kHillOuter}, 10.0f).named("north landing of the hill"),
        Leg::dash(-168.0f, -8.0f, {kHillMiddle, kHillTop}, 10.0f).named("cube11, cube10"),
        Leg::dash(-168.0f, -57.5f, {kHillTop, kHillMiddle}, 10.0f).named("cube12, south landing"),
        Leg::dash(-168.0f, -118.0f, {kHillOuter}, 10.0f).named("south foot of the hill"),
        // The raised spot, then the lift.
        Leg::roll(3.0f, -128.0f).named("below the raised spot"),
        Leg::rest(3.0f, -157.0f, 14.0f).named("cube7"),
        Leg::rest(3.0f, -128.0f, 20.0f).named("down from the raised spot"),
        Leg::roll(125.0f, -143.0f).named("towards the lift"),
        Leg::rest(145.0f, -143.0f, 10.0f).named("cube3 on the lift"),
        [] {
            // The lift already rests at this x, z before it rises, so without the until test this
            // ride would end at once. It ends only with the lift resting above 90.
            Leg up = Leg::ride(kLift, 145.0f, -143.0f).named("up on the lift");
            up.until = [](const PilotView& v) { return v.doors[kLift].getPosition().y > 90.0f; };
            return up;
        }(),
        // The islands.
        Leg::rest(122.0f, -136.0f, 15.0f).named("cube1"),
        Leg::roll(128.0f, -166.0f, 15.0f).named("round the lift's hole"),
        Leg::roll(162.0f, -166.0f, 15.0f).named("round the lift's hole"),
        Leg::rest(173.0f, -142.0f, 15.0f).named("cube2"),
        Leg::roll(165.0f, -126.0f, 15.0f).named("north of the lift's hole"),
        Leg::rest(119.0f, -126.0f, 15.0f).named("where door1 docks"),
        Leg::board(1, 119.0f, -110.0f),
        Leg::ride(1, 31.0f, -19.0f).named("door1 to I2"),
        Leg::rest(42.0f, -3.0f, 12.0f).named("off door1"),
        Leg::rest(47.0f, 10.5f, 12.0f).named("where door2 docks at I2"),
        Leg::board(2, 47.0f, 26.0f),
        Leg::ride(2, 112.0f, 52.0f).named("door2 to I3"),
        Leg::rest(112.0f, 68.0f, 12.0f).named("off door2"),
        Leg::dash(156.0f, 62.0f, {kRingI3}).named("cube16"),
        Leg::dash(112.0f, 68.0f, {kRingI3}).named("back to door2"),
        Leg::board(2, 112.0f, 52.0f),
        Leg::ride(2, 47.0f, 26.0f).named("door2 back to I2"),
        Leg::rest(47.0f, 10.5f, 12.0f).named("off door2"),
        Leg::dash(-4.0f, 22.0f, {kRingI2}).named("cube0"),
        Leg::dash(-50.0f, 25.0f, {kRingI2}).named("west side of I2"),
        Leg::rest(-51.0f, 18.0f, 10.0f).named("where door3 docks"),
        Leg::board(3, -51.0f, 3.0f),
        Leg::ride(3, -114.0f, -30.0f).named("door3 to I4"),
        Leg::rest(-114.0f, -46.0f, 12.0f).named("off door3"),
        Leg::dash(-146.0f, -60.0f, {kRingI4}).named("cube17"),
        Leg::dash(-114.0f, -77.0f, {kRingI4}).named("where door4 docks"),
        Leg::board(4, -114.0f, -92.0f),
        Leg::ride(4, -58.0f, -128.0f).named("door4 to I5"),
        Leg::rest(-58.0f, -146.0f, 12.0f).named("off door4"),
        Leg::dash(-20.0f, -151.0f, {kRingI5}).named("cube18, the last"),
    };
}

// The rest leg aims past the edge and is never reached: the ball falls, and the test expects level
// 0 lost and built again.
std::vector<Leg> Routes::offTheEdge() {
    // Off the edge at x 260, then no further east.
    return {landed(-15.0f), Leg::rest(275.0f, 40.0f).named("east, over the edge")};
}

// The speed of 1000 never limits: towards caps the wanted speed at sqrt(2 x 9 x (distance - 0.3)),
// about 54 with the ball at the door some 164 short of x -100. The target lies past the door, so
// the last leg never ends while the door stays shut.
std::vector<Leg> Routes::atTheClosedDoor() {
    return {
        landed(-15.0f),
        Leg::roll(-150.0f, 0.0f),
        Leg::roll(-285.0f, 0.0f),
        Leg::rest(-290.0f, 97.0f).named("before the door"),
        Leg::roll(-100.0f, 97.0f, 1000.0f).named("at the door, full force"),
    };
}
