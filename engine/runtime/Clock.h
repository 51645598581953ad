#pragma once
// The runtime's millisecond clock with its timers. It only moves when it is
// advanced: by the frame driver (real elapsed time on desktop, a fixed step
// headless) or by hand in tests. Timers fire inside advance(), in due order,
// each at its own due time (now() reads that time while it runs). A timer
// made by a timer callback first fires at the next advance, so a zero delay
// can never spin inside one advance.
#include <cstdint>
#include <functional>
#include <map>
#include <utility>

namespace engine::runtime {

class Clock {
public:
    using TimerId = int;

    // Milliseconds since start as a 32-bit whole number (wraps after about 24.8 days), like getTimer.
    std::int32_t getTimer() const;
    // Milliseconds since start, with fractions.
    double now() const { return now_; }

    // Moves the clock forward by ms (negative values count as 0), firing due timers.
    void advance(double ms);

    // Calls fn once after delayMs.
    TimerId setTimeout(double delayMs, std::function<void()> fn);
    // Calls fn every intervalMs (at least 1 ms); repeatCount 0 repeats until cancelled.
    TimerId setInterval(double intervalMs, std::function<void()> fn, int repeatCount = 0);
    // Cancels a timer; unknown or finished ids are ignored. Safe from inside a timer.
    void cancel(TimerId id);
    bool pending(TimerId id) const;
    std::size_t timerCount() const { return timers_.size(); }
    // Drops every timer and sets the time back to 0 (tests).
    void reset();

private:
    struct Timer {
        double due;
        double interval;  // 0 for a one-shot timer
        int remaining;    // repeats left; 0 = unlimited (interval timers)
        std::function<void()> fn;
    };
    TimerId schedule(double delay, double interval, int repeats, std::function<void()> fn);

    double now_ = 0;
    TimerId next_ = 1;
    std::map<TimerId, Timer> timers_;
    std::multimap<std::pair<double, TimerId>, TimerId> queue_;  // (due, id) -> id
};

}  // namespace engine::runtime
