#include "engine/display/Juggler.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/runtime/Log.h"

namespace engine::display {

DelayedCall::DelayedCall(std::function<void()> call, double delay, int repeatCount) {
    reset(std::move(call), delay, repeatCount);
}

void DelayedCall::reset(std::function<void()> call, double delay, int repeatCount) {
    call_ = std::move(call);
    current_ = 0;
    total_ = std::max(delay, 0.0001);
    repeat_ = repeatCount < 0 ? 1 : repeatCount;
    finished_ = false;
    pending_ = true;
}

void DelayedCall::cancel() {
    finished_ = true;
    pending_ = false;
    repeat_ = 1;
    call_ = nullptr;
}

void DelayedCall::advanceTime(double seconds) {
    while (!finished_ && seconds > 0) {
        double before = current_;
        current_ += seconds;
        if (current_ < total_) return;
        double carry = before + seconds - total_;
        current_ = total_;
        if (repeat_ == 0 || repeat_ > 1) {
            if (repeat_ > 0) --repeat_;
            current_ = 0;
            auto keep = call_;  // the call may reset this object
            if (keep) keep();
            seconds = carry;
        } else {
            finished_ = true;
            pending_ = false;
            dispatchEventWith(events::kRemoveFromJuggler);
            auto keep = call_;
            if (keep) keep();
            return;
        }
    }
}

Juggler::Juggler() { spareNodes_.reserve(kSpareNodes); }

Juggler::~Juggler() = default;

void Juggler::add(std::shared_ptr<Animatable> object) {
    if (!object || object.get() == this || members_.count(object.get())) return;
    if (spareNodes_.empty()) {
        members_.insert(object.get());
    } else {
        auto node = std::move(spareNodes_.back());
        spareNodes_.pop_back();
        node.value() = object.get();
        members_.insert(std::move(node));
    }
    objects_.push_back(std::move(object));
}

void Juggler::forget(std::shared_ptr<Animatable>& slot) {
    auto node = members_.extract(slot.get());
    if (!node.empty() && spareNodes_.size() < kSpareNodes) spareNodes_.push_back(std::move(node));
    slot.reset();
}

void Juggler::remove(const Animatable* object) {
    if (!contains(object)) return;
    for (auto& o : objects_)
        if (o.get() == object) forget(o);
    if (!advancing_) objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
}

bool Juggler::contains(const Animatable* object) const { return object && members_.count(object) != 0; }

void Juggler::removeTweens(const void* target) {
    if (!target) return;
    for (auto& o : objects_)
        if (o && o->tweenTarget() == target) forget(o);
    if (!advancing_) objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
}

bool Juggler::containsTweens(const void* target) const {
    return target &&
           std::any_of(objects_.begin(), objects_.end(), [&](const auto& o) { return o && o->tweenTarget() == target; });
}

void Juggler::purge() {
    for (auto& o : objects_) o.reset();
    members_.clear();
    if (!advancing_) objects_.clear();
}

std::size_t Juggler::size() const { return members_.size(); }

std::shared_ptr<DelayedCall> Juggler::delayCall(std::function<void()> call, double delay) {
    auto c = std::make_shared<DelayedCall>(std::move(call), delay, 1);
    add(c);
    return c;
}

std::shared_ptr<DelayedCall> Juggler::repeatCall(std::function<void()> call, double interval, int count) {
    auto c = std::make_shared<DelayedCall>(std::move(call), interval, count);
    add(c);
    return c;
}

engine::runtime::Subscription Juggler::subscribe(std::shared_ptr<Animatable> object) {
    if (!object || object.get() == this) return {};
    add(object);
    // The handle keeps its entry alive, so that it never removes another object that came
    // to live at the same address after its own entry ended.
    return engine::runtime::Subscription(life_.watch(), [this, object = std::move(object)] { remove(object.get()); });
}

engine::runtime::Subscription Juggler::subscribeCall(std::shared_ptr<DelayedCall> call) {
    add(call);
    // Cancelled, the call is finished: it is never called again and leaves this juggler after
    // its next step. The handle watches the call itself, through a weak reference that shares
    // the call's ownership and reads its pending flag: it needs no word from the juggler, does
    // nothing once the call has ended or is gone, and its cancel holds a plain pointer, which
    // fits the function's own room (a steady stream of calls allocates nothing for handles).
    DelayedCall* raw = call.get();
    std::weak_ptr<bool> pending = std::shared_ptr<bool>(std::move(call), &raw->pending_);
    return engine::runtime::Subscription(std::move(pending), [raw] { raw->cancel(); });
}

engine::runtime::Subscription Juggler::subscribeDelayCall(std::function<void()> call, double delay) {
    return subscribeCall(std::make_shared<DelayedCall>(std::move(call), delay, 1));
}

engine::runtime::Subscription Juggler::subscribeRepeatCall(std::function<void()> call, double interval, int count) {
    return subscribeCall(std::make_shared<DelayedCall>(std::move(call), interval, count));
}

void Juggler::advanceTime(double seconds) {
    elapsed_ += seconds;
    ++advancing_;
    const std::size_t count = objects_.size();
    for (std::size_t i = 0; i < count; ++i) {
        std::shared_ptr<Animatable> o = objects_[i];  // held: the step may remove it
        if (!o) continue;
        // One failing animation (a tween callback, a delayed call, the physics step)
        // is logged and must not stop the others or the frame.
        try {
            o->advanceTime(seconds);
        } catch (const std::exception& error) {
            engine::logLine(std::string("[Juggler] an animation step failed: ") + error.what());
        } catch (...) {
            engine::logLine("[Juggler] an animation step failed");
        }
        if (o->finished() && i < objects_.size() && objects_[i] == o) {
            forget(objects_[i]);
            if (auto next = o->takeFollowUp()) add(std::move(next));
        }
    }
    --advancing_;
    if (!advancing_) objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
}

}  // namespace engine::display
