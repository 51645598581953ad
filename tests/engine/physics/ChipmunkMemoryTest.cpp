#include "engine/physics/ChipmunkMemory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "Filters.h"

using namespace engine::physics;
using namespace physics_test;

namespace {
bool allZero(const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i)
        if (b[i] != 0) return false;
    return true;
}
}  // namespace

// A small block freed is the next one handed out for its size, cleared again by calloc;
// realloc keeps the contents whether the block stays, moves to a larger size or turns large.
TEST(ChipmunkMemory, FreedBlocksComeBackClearedAndReallocKeepsContents) {
    for (std::size_t size : {std::size_t(1), std::size_t(40), std::size_t(112), chipmunkmemory::kPooledBytes}) {
        SCOPED_TRACE(size);
        void* a = engine_physics_cp_calloc(1, size);
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(allZero(a, size));
        std::memset(a, 0xab, size);
        engine_physics_cp_free(a);
        void* b = engine_physics_cp_calloc(size, 1);
        EXPECT_EQ(b, a);
        EXPECT_TRUE(allZero(b, size));
        engine_physics_cp_free(b);
    }

    auto* p = static_cast<unsigned char*>(engine_physics_cp_realloc(nullptr, 20));
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 20; ++i) p[i] = static_cast<unsigned char>(i);
    EXPECT_EQ(engine_physics_cp_realloc(p, 32), p);  // still within its room
    for (std::size_t size : {std::size_t(300), std::size_t(5000), std::size_t(70000)}) {
        p = static_cast<unsigned char*>(engine_physics_cp_realloc(p, size));
        ASSERT_NE(p, nullptr);
        for (int i = 0; i < 20; ++i) ASSERT_EQ(p[i], i) << size;
        p[size - 1] = 7;  // the whole size is writable
    }
    engine_physics_cp_free(p);
    engine_physics_cp_free(nullptr);
}

TEST(ChipmunkMemory, EmptyAndOverflowingRequests) {
    void* a = engine_physics_cp_calloc(0, 8);
    void* b = engine_physics_cp_calloc(1, 0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    engine_physics_cp_free(a);
    engine_physics_cp_free(b);
    EXPECT_EQ(engine_physics_cp_calloc(SIZE_MAX / 2, 4), nullptr);
    EXPECT_EQ(engine_physics_cp_calloc(1, SIZE_MAX - 8), nullptr);
    void* c = engine_physics_cp_calloc(1, 64);
    EXPECT_EQ(engine_physics_cp_realloc(c, SIZE_MAX - 8), nullptr);  // c stays valid
    engine_physics_cp_free(c);
}

// keep() tops a size's free list up to the count asked for and never beyond; the blocks it
// made are the ones handed out next for that size.
TEST(ChipmunkMemory, KeepFillsAFreeListUpToItsCount) {
    constexpr std::size_t kOddSize = 1000;  // a size nothing else here asks for
    const std::size_t before = chipmunkmemory::pooledBlocks();
    chipmunkmemory::keep(kOddSize, 3);
    EXPECT_EQ(chipmunkmemory::pooledBlocks(), before + 3);
    chipmunkmemory::keep(kOddSize - 5, 3);  // the same room
    EXPECT_EQ(chipmunkmemory::pooledBlocks(), before + 3);
    void* taken = engine_physics_cp_calloc(1, kOddSize);
    EXPECT_EQ(chipmunkmemory::pooledBlocks(), before + 2);
    chipmunkmemory::keep(kOddSize, 3);
    EXPECT_EQ(chipmunkmemory::pooledBlocks(), before + 3);
    engine_physics_cp_free(taken);
    EXPECT_EQ(chipmunkmemory::pooledBlocks(), before + 4);
    chipmunkmemory::keep(chipmunkmemory::kPooledBytes + 1, 3);  // large blocks are never kept
    EXPECT_EQ(chipmunkmemory::pooledBlocks(), before + 4);
}

// Chipmunk itself allocates through the pooled heap: a body that falls asleep on the floor
// has its contacts copied out and back when it wakes, and sleeping again takes the same
// block; it still rests on the floor after each wake.
TEST(ChipmunkMemory, ChipmunkSleepsAndWakesOnThePooledHeap) {
    World world({0, 1300});
    auto floor = Body::make(BodyType::Static);
    floor->addShape(Polygon::rect(-100, 0, 200, 20));
    auto b = Body::make(BodyType::Dynamic, {0, -5});
    b->addShape(Circle::make(5));
    world.add(floor);
    world.add(b);
    std::size_t pooledAwake = 0;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 200 && !b->isSleeping(); ++i) world.step(kStep);
        ASSERT_TRUE(b->isSleeping()) << round;
        const std::size_t pooledAsleep = chipmunkmemory::pooledBlocks();
        b->applyImpulse({0, -1});
        ASSERT_FALSE(b->isSleeping());
        if (round == 0) pooledAwake = chipmunkmemory::pooledBlocks();
        EXPECT_EQ(chipmunkmemory::pooledBlocks(), pooledAsleep + 1) << round;  // the copied contacts came back
        EXPECT_EQ(chipmunkmemory::pooledBlocks(), pooledAwake) << round;
        for (int i = 0; i < 20; ++i) world.step(kStep);
        EXPECT_NEAR(b->position().y, -5, 0.5) << round;
    }
}

// A body falling asleep moves its shapes into the static index. The world makes room there
// for every moving shape before they rest, so the first sleep takes nothing from the C heap;
// the sleeping shapes are found and collide as before.
TEST(ChipmunkMemory, FirstSleepTakesNothingFromTheHeap) {
    World world({0, 1300});
    auto floor = Body::make(BodyType::Static);
    floor->addShape(Polygon::rect(-200, 0, 400, 20));
    world.add(floor);
    auto raft = Body::make(BodyType::Dynamic, {0, -2.5});
    for (int i = 0; i < 300; ++i) raft->addShape(Circle::make(2.5, {(i % 60) * 5.0 - 150, -(i / 60) * 5.0}));
    world.add(raft);
    std::size_t taken = 0;
    for (int i = 0; i < 300 && !raft->isSleeping(); ++i) {
        taken = chipmunkmemory::heapTakes();
        world.step(kStep);
    }
    ASSERT_TRUE(raft->isSleeping());
    EXPECT_EQ(chipmunkmemory::heapTakes(), taken);  // in the step it fell asleep

    auto hit = world.rayCast({{-150, -100}, {0, 1}});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->shape->body(), raft.get());
    auto ball = Body::make(BodyType::Dynamic, {0, -60});
    ball->addShape(Circle::make(5));
    world.add(ball);
    bool woken = false;
    for (int i = 0; i < 60; ++i) {
        world.step(kStep);
        woken = woken || !raft->isSleeping();
    }
    EXPECT_TRUE(woken);  // by the ball landing on it
    EXPECT_LT(ball->position().y, -20);
    EXPECT_GT(ball->position().y, -40);
}

// Fresh blocks of one size are cut one after another from a chunk of their size (each its
// own C heap block under ASan, which then sees overruns), so that bodies, shapes and joints
// made together lie together.
TEST(ChipmunkMemory, FreshBlocksOfOneSizeLieOneAfterAnother) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "blocks are separate under ASan";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "blocks are separate under ASan";
#endif
#endif
    constexpr std::size_t kSize = 944;             // a size nothing else here asks for: its free list is empty
    constexpr std::ptrdiff_t kBlock = kSize + 16;  // the room and its header
    char* p[3];
    for (auto& b : p) {
        b = static_cast<char*>(engine_physics_cp_calloc(1, kSize));
        ASSERT_NE(b, nullptr);
        std::memset(b, 0x5a, kSize);  // each block's whole room is its own
    }
    // At most one of the two steps begins a new chunk.
    EXPECT_TRUE(p[1] - p[0] == kBlock || p[2] - p[1] == kBlock) << (p[1] - p[0]) << " " << (p[2] - p[1]);
    for (char* b : p) engine_physics_cp_free(b);
}

// The layer's bodies and joints live on the same heap and give their blocks back to it.
TEST(ChipmunkMemory, BodiesAndJointsReturnTheirBlocks) {
    auto a = Body::make(BodyType::Dynamic);
    auto b = Body::make(BodyType::Dynamic);
    auto joint = PivotJoint::make(a, b, {}, {});
    const std::size_t before = chipmunkmemory::pooledBlocks();
    joint.reset();
    EXPECT_EQ(chipmunkmemory::pooledBlocks(), before + 1);
    b.reset();
    EXPECT_EQ(chipmunkmemory::pooledBlocks(), before + 3);  // the body and Chipmunk's body
}
