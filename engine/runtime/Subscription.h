#pragma once
// A listener's subscription that ends when its holder goes. Every event source of the
// engine and the game (the display dispatcher, the physics world, the buses of the game)
// hands one out from its subscribe(), and dropping, resetting or reassigning the handle
// removes exactly that listener again. An owner that keeps its subscriptions as members
// hears nothing once it resets them in its dispose or is destroyed, with no flag to test in
// the callback. A handle that outlives its source does nothing. Move-only; a moved-from
// handle holds nothing.
#include <functional>
#include <memory>
#include <utility>

namespace engine::runtime {

class Subscription {
public:
    using Cancel = std::function<void()>;

    Subscription() = default;
    // `alive` is the source's liveness flag (true while the source exists, see SourceLife);
    // `cancel` removes the listener from the source and is called only while the flag holds.
    Subscription(std::weak_ptr<bool> alive, Cancel cancel) : alive_(std::move(alive)), cancel_(std::move(cancel)) {}
    // For a source that can tell by itself whether the listener is still with it: `cancel`
    // is always called once and checks.
    explicit Subscription(Cancel cancel) : cancel_(std::move(cancel)), checksItself_(true) {}
    ~Subscription() { reset(); }
    Subscription(Subscription&& other) noexcept
        : alive_(std::move(other.alive_)), cancel_(std::exchange(other.cancel_, nullptr)), checksItself_(other.checksItself_) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            reset();
            alive_ = std::move(other.alive_);
            cancel_ = std::exchange(other.cancel_, nullptr);
            checksItself_ = other.checksItself_;
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

    // Removes the listener now; nothing when it is removed already or the source is gone.
    void reset() {
        auto cancel = std::exchange(cancel_, nullptr);
        auto alive = std::exchange(alive_, {}).lock();
        if (!cancel) return;
        if (checksItself_ || (alive && *alive)) cancel();
    }
    // Whether the handle still holds a listener of a living source (for a source that
    // checks by itself: whether the handle was not reset).
    bool active() const {
        if (!cancel_) return false;
        if (checksItself_) return true;
        auto alive = alive_.lock();
        return alive && *alive;
    }

private:
    std::weak_ptr<bool> alive_;
    Cancel cancel_;
    bool checksItself_ = false;
};

// The liveness flag a source gives its subscriptions: made on the first watch(), so a source
// nobody subscribes to pays nothing, and lowered when the source is destroyed.
class SourceLife {
public:
    SourceLife() = default;
    ~SourceLife() {
        if (flag_) *flag_ = false;
    }
    SourceLife(const SourceLife&) = delete;
    SourceLife& operator=(const SourceLife&) = delete;

    std::weak_ptr<bool> watch() {
        if (!flag_) flag_ = std::make_shared<bool>(true);
        return flag_;
    }

private:
    std::shared_ptr<bool> flag_;
};

}  // namespace engine::runtime
