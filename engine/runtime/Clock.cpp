/*
 * Keeps a millisecond clock that advance() moves forward, running due timers on the way by due
 * time, then by id. timers_ holds the callbacks and queue_ their order under the key (due, id), so
 * both must change together.
 */
#include "engine/runtime/Clock.h"

#include <cmath>

namespace engine::runtime {

std::int32_t Clock::getTimer() const {
    auto whole = static_cast<std::int64_t>(std::floor(now_));
    // Going through unsigned keeps the low 32 bits: 2147483648 ms reads as -2147483648.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(whole)));
}

// An interval of 0 means one shot; repeats of 0 with an interval means no limit.
Clock::TimerId Clock::schedule(double delay, double interval, int repeats, std::function<void()> fn) {
    if (!(delay >= 0)) delay = 0;  // also catches NaN
    TimerId id = next_++;
    double due = now_ + delay;
    timers_.emplace(id, Timer{due, interval, repeats, std::move(fn)});
    queue_.emplace(std::make_pair(due, id), id);
    return id;
}

Clock::TimerId Clock::setTimeout(double delayMs, std::function<void()> fn) { return schedule(delayMs, 0, 1, std::move(fn)); }

Clock::TimerId Clock::setInterval(double intervalMs, std::function<void()> fn, int repeatCount) {
    // An interval of 0 would be taken for a one-shot timer in advance().
    if (!(intervalMs >= 1)) intervalMs = 1;
    return schedule(intervalMs, intervalMs, repeatCount < 0 ? 0 : repeatCount, std::move(fn));
}

void Clock::cancel(TimerId id) {
    auto it = timers_.find(id);
    if (it == timers_.end()) return;
    // Finds the entry by its exact key, so a timer's due must not change without requeueing.
    queue_.erase(std::make_pair(it->second.due, id));
    timers_.erase(it);
}

bool Clock::pending(TimerId id) const { return timers_.count(id) != 0; }

void Clock::advance(double ms) {
    if (!(ms > 0)) return;
    const double target = now_ + ms;
    const TimerId firstNew = next_;  // timers made while advancing wait for the next advance
    for (;;) {
        auto q = queue_.begin();
        while (q != queue_.end() && q->first.first <= target && q->second >= firstNew) ++q;
        if (q == queue_.end() || q->first.first > target) break;
        auto [key, id] = *q;
        queue_.erase(q);
        auto it = timers_.find(id);
        if (it == timers_.end()) continue;
        // Callbacks see their own due time, but the clock never steps back for a timer that is
        // already overdue.
        if (key.first > now_) now_ = key.first;
        std::function<void()> fn;
        Timer& t = it->second;
        bool last = t.interval == 0 || t.remaining == 1;
        if (last) {
            fn = std::move(t.fn);
            // Erased before it runs, so pending() is already false inside the callback.
            timers_.erase(it);
        } else {
            if (t.remaining > 1) --t.remaining;
            // Counts from the old due time, so there is no drift: an interval of 10 started at 0
            // fires at 10, 20 and 30 during advance(35).
            t.due += t.interval;
            queue_.emplace(std::make_pair(t.due, id), id);
            fn = t.fn;  // a copy: the timer may cancel itself while it runs
        }
        fn();
    }
    now_ = target;
}

// next_ keeps counting, so an id from before the reset cannot match a later timer.
void Clock::reset() {
    timers_.clear();
    queue_.clear();
    now_ = 0;
}

}  // namespace engine::runtime
