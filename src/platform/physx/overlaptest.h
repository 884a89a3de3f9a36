#pragma once
// Exact overlap tests of the shape pairs that triggers meet most: spheres
// and boxes. Touching counts as overlapping.
#include <LinearMath/btTransform.h>

class btCollisionShape;

enum class Overlap { No, Yes, Unknown };

// Unknown for a pair of kinds these tests do not cover.
Overlap testOverlap(const btCollisionShape* a, const btTransform& poseA, const btCollisionShape* b,
                    const btTransform& poseB);
