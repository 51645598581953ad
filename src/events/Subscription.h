#pragma once
// A listener's subscription that ends when its holder goes: the buses of the game hand one
// out for every listener added through subscribe(), and dropping, resetting or reassigning
// the handle removes that listener again. An owner that keeps its subscriptions as members
// therefore hears nothing after it is disposed or destroyed, with no flag to test in the
// callback. A handle that outlives its bus does nothing. Move-only; a moved-from handle
// holds nothing.
#include <functional>
#include <memory>

namespace tristate {

class Subscription {
public:
    Subscription() = default;
    // `alive` is the bus's liveness flag (true while the bus exists); `cancel` removes the
    // listener from the bus.
    Subscription(std::weak_ptr<bool> alive, std::function<void()> cancel)
        : alive_(std::move(alive)), cancel_(std::move(cancel)) {}
    ~Subscription() { reset(); }
    Subscription(Subscription&& other) noexcept : alive_(std::move(other.alive_)), cancel_(std::move(other.cancel_)) {
        other.cancel_ = nullptr;
    }
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            reset();
            alive_ = std::move(other.alive_);
            cancel_ = std::move(other.cancel_);
            other.cancel_ = nullptr;
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

    // Removes the listener now; nothing when it is removed already or the bus is gone.
    void reset() {
        auto cancel = std::move(cancel_);
        cancel_ = nullptr;
        if (!cancel) return;
        if (auto alive = alive_.lock(); alive && *alive) cancel();
        alive_.reset();
    }
    // Whether the handle still holds a listener on a living bus.
    bool active() const {
        auto alive = alive_.lock();
        return cancel_ && alive && *alive;
    }

private:
    std::weak_ptr<bool> alive_;
    std::function<void()> cancel_;
};

}  // namespace tristate
