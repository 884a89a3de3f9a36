// The trigger layer's own sphere and box overlap tests agree with Bullet's
// general contact query on many random placements.
#include <gtest/gtest.h>

#include <btBulletCollisionCommon.h>

#include <random>

#include "overlaptest.h"

namespace {

// Bullet's answer: the smallest distance of its contact points. Its boxes
// carry a collision margin that makes its distances a few hundredths
// inexact, so placements nearer than that to touching are skipped.
struct Probe : btCollisionWorld::ContactResultCallback {
    // Keeps the smallest distance over all contact points: a negative value means the shapes
    // penetrate. If no point is reported, closest stays at BT_LARGE_FLOAT and counts as apart.
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        closest = std::min(closest, cp.getDistance());
        return 0;
    }
    btScalar closest = BT_LARGE_FLOAT;
};

// The collision world needs the dispatcher and broadphase, and the dispatcher needs the
// configuration. The members are declared in that order, so each is built before the one that uses
// it.
class OverlapAgreement : public ::testing::Test {
protected:
    OverlapAgreement() : dispatcher(&configuration), world(&dispatcher, &broadphase, &configuration) {}

    // Rotates about an axis made from three uniform values in [-3, 3] by an angle of roughly ±π,
    // and places the shape uniformly in the cube [-3, 3]³.
    btTransform randomPose() {
        std::uniform_real_distribution<float> position(-3.0f, 3.0f), angle(-3.14f, 3.14f);
        btQuaternion rotation(btVector3(position(random), position(random), position(random)).normalized(),
                              angle(random));
        return btTransform(rotation, btVector3(position(random), position(random), position(random)));
    }

    // Returns the number of placements compared.
    int compare(btCollisionShape* a, btCollisionShape* b, int placements) {
        btCollisionObject objectA, objectB;
        objectA.setCollisionShape(a);
        objectB.setCollisionShape(b);
        int compared = 0;
        for (int i = 0; i < placements; ++i) {
            objectA.setWorldTransform(randomPose());
            objectB.setWorldTransform(randomPose());
            Probe probe;
            world.contactPairTest(&objectA, &objectB, probe);
            // Placements within 0.03 of touching are skipped and not counted, so the return value
            // shows how many placements were clear cases.
            if (std::fabs(probe.closest) < 0.03f) continue;
            bool bullet = probe.closest < 0;
            Overlap ours = testOverlap(a, objectA.getWorldTransform(), b, objectB.getWorldTransform());
            // The trigger layer must give a definite Yes or No that matches Bullet. Unknown fails
            // here as well.
            EXPECT_EQ(ours, bullet ? Overlap::Yes : Overlap::No) << "placement " << i << " closest " << probe.closest;
            ++compared;
        }
        return compared;
    }

    // A fixed seed makes every run compare the same placements.
    std::mt19937 random{20240601};
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btCollisionWorld world;
};

} // namespace

TEST_F(OverlapAgreement, SphereAndBox) {
    btSphereShape sphere(1.0f);
    btBoxShape box(btVector3(2.0f, 0.5f, 1.0f));
    // Requiring more than 1000 of 1500 ensures the near-touch skip leaves most placements
    // compared. Each shape pair is also tried with its arguments swapped.
    EXPECT_GT(compare(&sphere, &box, 1500), 1000);
    EXPECT_GT(compare(&box, &sphere, 500), 300);
}

TEST_F(OverlapAgreement, BoxAndBox) {
    btBoxShape trigger(btVector3(1.0f, 1.0f, 1.0f));
    btBoxShape crate(btVector3(2.0f, 0.3f, 0.8f));
    EXPECT_GT(compare(&trigger, &crate, 1500), 1000);
}

TEST_F(OverlapAgreement, SphereAndSphere) {
    btSphereShape a(1.0f), b(0.5f);
    EXPECT_GT(compare(&a, &b, 500), 300);
}

TEST(OverlapKinds, OtherShapesAreLeftToTheGeneralQuery) {
    btSphereShape sphere(1.0f);
    btCylinderShape cylinder(btVector3(1, 1, 1));
    btTransform identity = btTransform::getIdentity();
    // A cylinder is not one of the kinds the trigger layer handles, so testOverlap answers Unknown
    // instead of guessing.
    EXPECT_EQ(testOverlap(&sphere, identity, &cylinder, identity), Overlap::Unknown);
}
