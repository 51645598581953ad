#pragma once
// The framework clock: animatables advanced by hand-stepped time, delayed and
// repeating calls, and the tweens of Tween.h.
#include <functional>
#include <unordered_set>
#include <memory>
#include <vector>

#include "engine/display/EventDispatcher.h"
#include "engine/runtime/Subscription.h"

namespace engine::display {

class Animatable {
public:
    virtual ~Animatable() = default;
    virtual void advanceTime(double seconds) = 0;
    // A finished animatable is removed by its juggler after its step.
    virtual bool finished() const { return false; }
    // What the juggler adds when it removes this finished animatable (a follow-up tween).
    virtual std::shared_ptr<Animatable> takeFollowUp() { return nullptr; }
    // What removeTweens(target) matches; null for non-tweens.
    virtual const void* tweenTarget() const { return nullptr; }
};

// Calls a function after a delay; with a repeat count (0 = endless) it calls it
// every interval. The elapsed time lives in the call, so removing it from a
// juggler and adding it again resumes where it stood.
class DelayedCall : public Animatable, public EventDispatcher {
public:
    DelayedCall(std::function<void()> call, double delay, int repeatCount = 1);
    void advanceTime(double seconds) override;
    bool finished() const override { return finished_; }
    void reset(std::function<void()> call, double delay, int repeatCount = 1);
    // Ends the call for good: it is not called again, not even later in a running step.
    void cancel();
    double currentTime() const { return current_; }
    double totalTime() const { return total_; }
    int repeatCount() const { return repeat_; }

private:
    friend class Juggler;
    std::function<void()> call_;
    double current_ = 0, total_;
    int repeat_;
    bool finished_ = false;
    bool pending_ = true;  // not finished: what the juggler's handles of a call watch
};

class Juggler : public Animatable {
public:
    Juggler();
    ~Juggler() override;
    void add(std::shared_ptr<Animatable> object);
    void remove(const Animatable* object);
    bool contains(const Animatable* object) const;
    // Removes every tween whose target is `target`.
    void removeTweens(const void* target);
    bool containsTweens(const void* target) const;
    // Removes everything.
    void purge();

    std::shared_ptr<DelayedCall> delayCall(std::function<void()> call, double delay);
    // Every `interval` seconds, `count` times (0: until removed).
    std::shared_ptr<DelayedCall> repeatCall(std::function<void()> call, double interval, int count = 0);

    // The scoped forms: the entry runs while the returned handle is held, and dropping the
    // handle ends exactly that entry: an animatable leaves at once, a call is never called
    // again (also when the handle is dropped by the call itself or by another entry during a
    // step) and leaves after the next step. A handle that outlives the juggler, or its
    // entry's end, does nothing.
    [[nodiscard]] engine::runtime::Subscription subscribe(std::shared_ptr<Animatable> object);
    [[nodiscard]] engine::runtime::Subscription subscribeDelayCall(std::function<void()> call, double delay);
    [[nodiscard]] engine::runtime::Subscription subscribeRepeatCall(std::function<void()> call, double interval, int count = 0);
    // The same for a call its owner keeps and sets again with reset() for each use (a pooled
    // object's end call): nothing is allocated. Drop the old handle before the reset, since a
    // handle cancels its call while that is pending.
    [[nodiscard]] engine::runtime::Subscription subscribeCall(std::shared_ptr<DelayedCall> call);

    // Advances every object added before this step; objects added during the
    // step start with the next one.
    void advanceTime(double seconds) override;
    double elapsedTime() const { return elapsed_; }
    std::size_t size() const;

private:
    void forget(std::shared_ptr<Animatable>& slot);

    std::vector<std::shared_ptr<Animatable>> objects_;  // null slots wait for the end of a step
    std::unordered_set<const Animatable*> members_;     // the non-null slots, for constant-time add and contains
    // Nodes of members that left, reused by the next adds: a steady stream of short
    // animations allocates no set nodes. The list has room for all it keeps from the start.
    static constexpr std::size_t kSpareNodes = 64;
    std::vector<std::unordered_set<const Animatable*>::node_type> spareNodes_;
    double elapsed_ = 0;
    int advancing_ = 0;
    engine::runtime::SourceLife life_;  // for the handles of subscribe()
};

}  // namespace engine::display
