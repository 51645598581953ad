/*
 * Drives Clock by hand through advance(), so timer order and times are exact and no test waits for
 * real time. Callbacks run inside advance(), where they may read the clock, cancel timers or add
 * new ones. The Random test compares generators built from equal and different seeds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/Clock.h"
#include "engine/runtime/Random.h"

using engine::runtime::Clock;
using engine::runtime::Random;

TEST(Clock, TimersFireInDueOrderAtTheirOwnTime) {
    Clock clock;
    std::vector<std::string> log;
    auto note = [&](const char* what) { log.push_back(std::string(what) + "@" + std::to_string(static_cast<int>(clock.now()))); };
    clock.setTimeout(50, [&] { note("b"); });
    clock.setTimeout(20, [&] { note("a"); });
    auto every = clock.setInterval(
        30, [&] { note("i"); }, 3);
    // Reaches 33.3, which runs a and the first i; the next call runs the rest up to 133.3. Inside
    // a callback now() is the timer's due time, not the end of the advance, hence b@50.
    clock.advance(33.3);
    EXPECT_EQ(clock.getTimer(), 33);
    clock.advance(100);
    EXPECT_EQ(log, (std::vector<std::string>{"a@20", "i@30", "b@50", "i@60", "i@90"}));
    EXPECT_FALSE(clock.pending(every));  // three repeats, then done
    EXPECT_EQ(clock.timerCount(), 0u);
}

TEST(Clock, CallbacksMayCancelAndScheduleSafely) {
    Clock clock;
    int ticks = 0, spins = 0;
    // Declared ahead of the callback, which captures it by reference and needs the id that
    // setInterval returns only afterwards.
    Clock::TimerId self = 0;
    self = clock.setInterval(10, [&] {
        if (++ticks == 2) clock.cancel(self);  // cancels itself
    });
    auto victim = clock.setTimeout(15, [&] { ADD_FAILURE() << "cancelled timer ran"; });
    clock.setTimeout(12, [&] { clock.cancel(victim); });
    // A zero-delay timer that reschedules itself runs once per advance, never spins.
    std::function<void()> again = [&] {
        ++spins;
        clock.setTimeout(0, again);
    };
    clock.setTimeout(0, again);
    clock.advance(100);
    clock.advance(1);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(spins, 2);
    clock.cancel(12345);  // unknown ids are ignored
}

TEST(Clock, GetTimerIsThirtyTwoBitMilliseconds) {
    Clock clock;
    clock.advance(2147483647.5);
    EXPECT_EQ(clock.getTimer(), 2147483647);
    // The time becomes 2147483648.5, whose whole part is one past the largest 32-bit int.
    clock.advance(1);
    EXPECT_EQ(clock.getTimer(), -2147483647 - 1);  // wraps like a 32-bit int
    clock.advance(-5);                             // the clock never runs backwards
    EXPECT_EQ(clock.getTimer(), -2147483647 - 1);
    clock.reset();
    EXPECT_EQ(clock.getTimer(), 0);
}

TEST(Random, SeededSequencesRepeatAndStayInUnitRange) {
    Random a(42), b(42), c(43);
    double sum = 0;
    bool differs = false;
    for (int i = 0; i < 10000; ++i) {
        double x = a.next();
        ASSERT_GE(x, 0.0);
        ASSERT_LT(x, 1.0);
        EXPECT_EQ(x, b.next());
        differs |= x != c.next();
        sum += x;
    }
    EXPECT_TRUE(differs);
    // The mean of 10000 uniform draws has a standard deviation of about 0.003, so 0.02 leaves
    // ample room.
    EXPECT_NEAR(sum / 10000, 0.5, 0.02);
    a.reseed(42);
    Random d(42);
    EXPECT_EQ(a.next(), d.next());
}
