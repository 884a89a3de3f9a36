// The SDK takes its memory from the allocator it was given and gives all of
// it back when released.
#include <gtest/gtest.h>

#include <atomic>
#include <iostream>
#include <vector>

#include "physxtestkit.h"

namespace {

// Counts blocks, not bytes. live goes up on each take and down on each non-null give, and total
// counts every take. Both are atomic because the scene may call the allocator from its simulation
// thread as well as the test's.
class CountingAllocator : public physxtest::HeapTestAllocator {
public:
    std::atomic<int> live{0};
    std::atomic<int> total{0};

private:
    void* take(NxU32 size) override {
        ++live;
        ++total;
        return HeapTestAllocator::take(size);
    }
    void give(void* memory) override {
        if (memory) --live;
        HeapTestAllocator::give(memory);
    }
};

// Counts the bytes it has handed out and not got back.
class ByteCountingAllocator : public physxtest::HeapTestAllocator {
public:
    std::atomic<long> liveBytes{0};

private:
    static const size_t kHeader = 16;  // keeps the caller's block 16-byte aligned

    // For take(100) it asks the heap for 116 bytes, writes 100 into the first four, adds 100 to
    // liveBytes and returns the block 16 bytes in.
    void* take(NxU32 size) override {
        char* block = static_cast<char*>(HeapTestAllocator::take(size + kHeader));
        if (!block) return nullptr;
        *reinterpret_cast<NxU32*>(block) = size;
        liveBytes += size;
        return block + kHeader;
    }
    // Steps back over the header to read the size that take stored, so every pointer given here
    // must have come from this take. Null is ignored.
    void give(void* memory) override {
        if (!memory) return;
        char* block = static_cast<char*>(memory) - kHeader;
        liveBytes -= *reinterpret_cast<NxU32*>(block);
        HeapTestAllocator::give(block);
    }
};

} // namespace

// The game keeps every finished level's SDK object and scene: an empty one,
// and one that has stepped a ball over a floor, take little memory.
TEST(SdkMemory, ASceneTakesLittleMemoryBesidesItsActors) {
    ByteCountingAllocator allocator;
    physxtest::TestScene world(&allocator);
    // Sampled right after the SDK and scene are built, before any actor exists.
    long empty = allocator.liveBytes.load();
    std::cout << "an empty SDK object and scene take " << empty << " bytes" << std::endl;
    EXPECT_LT(empty, 128 * 1024);
    world.addFloor(10.0f);
    world.addBall(NxVec3(0, 3, 0));
    world.addBox(NxVec3(4, 3, 0), NxVec3(1, 1, 1), 1.0f);
    world.frames(60);
    long stepped = allocator.liveBytes.load();
    std::cout << "with a floor, a ball and a crate after a second: " << stepped << " bytes" << std::endl;
    EXPECT_LT(stepped, 256 * 1024);
}

// A scene keeps small pools of contacts; more touching pairs than they hold
// take memory of their own and collide as well.
TEST(SdkMemory, MoreContactsThanTheScenesPoolsHoldStillCollide) {
    // Places 150 crates on a 15 × 10 grid, 4 units apart. Crate 0 is at (-30, 1.5, -30) and crate
    // 149 at (26, 1.5, 6), all over a floor of half-size 40.
    ByteCountingAllocator allocator;
    physxtest::TestScene world(&allocator);
    world.addFloor(40.0f, 0.0f, 8);
    std::vector<NxActor*> crates;
    for (int i = 0; i < 150; ++i)
        crates.push_back(world.addBox(NxVec3(-30.0f + 4.0f * (i % 15), 1.5f, -30.0f + 4.0f * (i / 15)),
                                      NxVec3(1, 1, 1), 1.0f));
    world.frames(120);
    // A crate of half-height 1 resting on the floor sits at y = 1, so each crate must have
    // collided rather than fallen through.
    for (NxActor* crate : crates) EXPECT_NEAR(crate->getGlobalPosition().y, 1.0f, 0.05f);
}

TEST(SdkMemory, EverythingTheSdkTakesComesFromItsAllocatorAndGoesBack) {
    CountingAllocator allocator;
    {
        physxtest::TestScene world(&allocator);
        EXPECT_EQ(NxGetPhysicsSDKAllocator(), &allocator);
        world.addFloor(10.0f);
        NxActor* ball = world.addBall(NxVec3(0, 3, 0));
        world.addTriggerBox(NxVec3(0, 1, 0), NxVec3(2, 2, 2), "cube0");
        world.addBox(NxVec3(4, 3, 0), NxVec3(1, 1, 1), 1.0f);
        world.frames(30);
        // Releases an actor between steps and steps again, so memory freed in mid-run is counted
        // too.
        world.scene->releaseActor(*ball);
        world.frames(2);
        EXPECT_GT(allocator.total.load(), 10);
        EXPECT_GT(allocator.live.load(), 0);
    }
    EXPECT_EQ(allocator.live.load(), 0);
    EXPECT_NE(NxGetPhysicsSDKAllocator(), &allocator);
}

// NxGetPhysicsSDKAllocator reports the allocator of the newest SDK still alive. Once b is released
// it reports first's again, and each SDK returns all of its own blocks on release.
TEST(SdkMemory, EachSdkKeepsItsOwnAllocator) {
    CountingAllocator first, second;
    NxPhysicsSDK* a = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION, &first);
    NxPhysicsSDK* b = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION, &second);
    EXPECT_EQ(NxGetPhysicsSDKAllocator(), &second);
    NxSceneDesc desc;
    a->createScene(desc);
    b->createScene(desc);
    b->release();
    EXPECT_EQ(NxGetPhysicsSDKAllocator(), &first);
    EXPECT_EQ(second.live.load(), 0);
    a->release();
    EXPECT_EQ(first.live.load(), 0);
}

TEST(SdkMemory, CreationRefusesOtherVersionsAndInvalidDescriptors) {
    // The error value is preset to no error, so each later check shows what the call itself wrote.
    NxSDKCreateError error = NXCE_NO_ERROR;
    EXPECT_EQ(NxCreatePhysicsSDK(0x02070000, nullptr, nullptr, NxPhysicsSDKDesc(), &error), nullptr);
    EXPECT_EQ(error, NXCE_WRONG_VERSION);
    NxPhysicsSDKDesc bad;
    bad.hwPageSize = 1;
    EXPECT_EQ(NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION, nullptr, nullptr, bad, &error), nullptr);
    EXPECT_EQ(error, NXCE_DESCRIPTOR_INVALID);
    NxPhysicsSDK* sdk = NxCreatePhysicsSDK(0x02080300, nullptr, nullptr, NxPhysicsSDKDesc(), &error);
    ASSERT_NE(sdk, nullptr);
    EXPECT_EQ(error, NXCE_NO_ERROR);
    EXPECT_TRUE(sdk->setParameter(NX_SKIN_WIDTH, 0.01f));
    EXPECT_FLOAT_EQ(sdk->getParameter(NX_SKIN_WIDTH), 0.01f);
    NxSceneDesc invalid;
    invalid.maxIter = 0;
    // A scene descriptor with maxIter 0 is refused, and createScene returns null.
    EXPECT_EQ(sdk->createScene(invalid), nullptr);
    sdk->release();
}

TEST(SceneActors, ActorsKeepNamesUserDataAndOrder) {
    physxtest::TestScene world;
    int marker = 0, shapeMarker = 0;
    NxActor* first = world.addBall(NxVec3(0, 5, 0));
    NxActor* second = world.addTriggerBox(NxVec3(0, 0, 0), NxVec3(1, 1, 1), "cube7");
    first->userData = &marker;
    second->getShapes()[0]->userData = &shapeMarker;
    world.frames(2);
    ASSERT_EQ(world.scene->getNbActors(), 2u);
    // Actors are listed in the order they were created. Releasing the first moves the second to
    // index 0.
    EXPECT_EQ(world.scene->getActors()[0], first);
    EXPECT_EQ(world.scene->getActors()[1], second);
    EXPECT_STREQ(second->getName(), "cube7");
    EXPECT_EQ(first->userData, &marker);
    EXPECT_EQ(second->getShapes()[0]->userData, &shapeMarker);
    EXPECT_EQ(&second->getShapes()[0]->getActor(), second);
    EXPECT_NE(second->getShapes()[0]->isBox(), nullptr);
    EXPECT_EQ(second->getShapes()[0]->isSphere(), nullptr);
    EXPECT_TRUE(second->getShapes()[0]->getFlag(NX_TRIGGER_ENABLE));

    NxActorDesc invalid;
    EXPECT_EQ(world.scene->createActor(invalid), nullptr);
    world.scene->releaseActor(*first);
    ASSERT_EQ(world.scene->getNbActors(), 1u);
    EXPECT_EQ(world.scene->getActors()[0], second);
    // A new scene has a material at index 0 and none at index 1.
    EXPECT_NE(world.scene->getMaterialFromIndex(0), nullptr);
    EXPECT_EQ(world.scene->getMaterialFromIndex(1), nullptr);
}
