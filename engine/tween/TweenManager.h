#pragma once
// The tweening library. Tweens move numeric properties of one target or of a
// list of targets from their values at the tween's start to given end values.
//
// The library runs on its own clock: whoever owns the runtime's frame event
// calls advance(seconds) once a frame, so tweens keep running while the display
// framework's clock is stopped. Tests step it by hand.
//
// Rules:
// - A tween waits its delay, then begins: it reads the start values, calls
//   onStart once, and on every advance writes the eased values and calls
//   onUpdate; at its end it writes the end values exactly and calls onComplete.
// - A chain is a tween of several steps run one after the other; a step with no
//   target is a pause of its duration.
// - Tweens of one property run side by side; nothing is overwritten
//   automatically. Tweens advance in creation order, so in any frame the write of
//   the later-created tween lands last and its value is the one that shows.
// - A tween created during an advance first moves at the next advance.
// - A tween created paused ("stopped") waits for start(); starting it never
//   touches other tweens of its target.
// - The property "alphaVisible" reads "alpha" and writes both "alpha" and
//   "visible" (1 while alpha > 0, else 0).
// - Callbacks may create, stop or kill any tween, this one included.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/tween/Ease.h"
#include "engine/runtime/Subscription.h"
#include "engine/tween/PropertyTarget.h"

namespace engine::tween {

class TweenManager;
namespace detail {
struct TweenState;
}

// End (or start) values: {{"x", 100}, {"alpha", 0}}.
using PropertyValues = std::vector<std::pair<std::string, double>>;

struct TweenVars {
    PropertyValues to{};
    PropertyValues from{};             // explicit start values; others start where they stand
    double delay = 0;                  // seconds before the tween begins
    std::optional<Ease> ease{};        // the manager's default when empty
    std::function<void()> onStart{};   // once, when the tween begins
    std::function<void()> onUpdate{};  // after every write
    std::function<void()> onComplete{};
    bool paused = false;  // create stopped; start() runs it
};

// A weak handle: every operation is safe after the tween has ended or was killed.
class TweenHandle {
public:
    TweenHandle() = default;

    bool active() const;  // not yet ended, stopped or killed
    bool paused() const;
    void pause();
    void resume();
    void start() { resume(); }
    // Ends the tween without callbacks; with applyEnd the end values of its
    // current and remaining steps are written first.
    void stop(bool applyEnd = false);
    // A scoped form for an owner: dropping the returned subscription stops this tween (no
    // callbacks, no end values); after the tween's end it does nothing.
    [[nodiscard]] engine::runtime::Subscription scoped() const;

    bool operator==(const TweenHandle& o) const {
        return serial_ == o.serial_ && !state_.owner_before(o.state_) && !o.state_.owner_before(state_);
    }

private:
    friend class TweenManager;
    TweenHandle(std::weak_ptr<detail::TweenState> s, std::uint64_t serial) : state_(std::move(s)), serial_(serial) {}
    // The tween, while it is the one this handle was made for (the manager reuses ended ones).
    std::shared_ptr<detail::TweenState> lock() const;
    std::weak_ptr<detail::TweenState> state_;
    std::uint64_t serial_ = 0;
};

// Builds a chain of steps; start() hands it to the manager.
class Chain {
public:
    Chain& to(PropertyTarget& target, double duration, PropertyValues values, std::optional<Ease> ease = std::nullopt,
              std::function<void()> onComplete = {});
    Chain& to(const std::vector<PropertyTarget*>& targets, double duration, PropertyValues values,
              std::optional<Ease> ease = std::nullopt, std::function<void()> onComplete = {});
    Chain& wait(double seconds);            // a step without targets
    Chain& call(std::function<void()> fn);  // a zero-length step that calls fn
    // Options of the whole chain: delay, onStart, onUpdate, onComplete, paused.
    TweenHandle start(TweenVars options = {});

private:
    friend class TweenManager;
    explicit Chain(TweenManager& m) : manager_(&m) {}
    struct StepPlan {
        std::vector<PropertyTarget*> targets;
        PropertyValues to;
        double duration = 0;
        std::optional<Ease> ease;
        std::function<void()> onComplete;
    };
    TweenManager* manager_;
    std::vector<StepPlan> steps_;
};

class TweenManager {
public:
    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // The instance the runtime's frame event advances.
    static TweenManager& shared();
    static void resetStatics();  // kills every tween of the shared instance (the process reset)

    TweenHandle to(PropertyTarget& target, double duration, TweenVars vars);
    // One property of one target (vars.to is not read): with an ended tween of one target to
    // reuse, this allocates nothing.
    TweenHandle to(PropertyTarget& target, double duration, std::string_view property, double end, TweenVars vars = {});
    // Several properties of one target (vars.to is not read), given in place: {{"x", 1}, {"y", 2}}.
    // Like the one-property form, it allocates nothing once an ended tween of one target with
    // the room for as many properties can be reused.
    TweenHandle toProperties(PropertyTarget& target, double duration,
                             std::initializer_list<std::pair<std::string_view, double>> ends, TweenVars vars = {});
    TweenHandle to(const std::vector<PropertyTarget*>& targets, double duration, TweenVars vars);
    // Calls fn after delay seconds; the call belongs to holder for killTweensOf.
    TweenHandle delayedCall(const void* holder, double delay, std::function<void()> fn, bool paused = false);
    TweenHandle delayedCall(const PropertyTarget* holder, double delay, std::function<void()> fn, bool paused = false) {
        return delayedCall(tweenKey(holder), delay, std::move(fn), paused);
    }
    Chain chain() { return Chain(*this); }

    // Stops every tween and delayed call that moves target (or belongs to holder).
    // A display object is a target: killTweensOf(sprite) finds its tweens.
    void killTweensOf(const PropertyTarget* target, bool applyEnd = false);
    void killTweensOf(const PropertyTarget& target, bool applyEnd = false) { killTweensOf(&target, applyEnd); }
    void killTweensOf(const void* holder, bool applyEnd = false);
    // Stops every tween that moves any target of the given tween (the tween
    // itself included).
    void killTweensOfTargetsOf(const TweenHandle& tween, bool applyEnd = false);
    void killAll(bool applyEnd = false);
    bool isTweening(const PropertyTarget& target) const { return isTweening(tweenKey(&target)); }
    bool isTweening(const PropertyTarget* target) const { return isTweening(tweenKey(target)); }
    bool isTweening(const void* key) const;

    void pauseAll();
    void resumeAll();

    void setDefaultEase(Ease ease) { defaultEase_ = ease; }
    Ease defaultEase() const { return defaultEase_; }

    // Advances every running tween by seconds (negative counts as 0).
    void advance(double seconds);
    double time() const { return time_; }
    std::size_t count() const;  // tweens not yet ended

private:
    friend class Chain;
    friend class TweenHandle;
    TweenHandle add(std::shared_ptr<detail::TweenState> state);
    // An ended tween that nothing else holds, cleared for reuse, or a new one: a steady stream
    // of delayed calls or of tweens of one target allocates nothing. With oneStep the tween
    // comes with the one step of an earlier tween of one target, whose lists keep their room.
    std::shared_ptr<detail::TweenState> fresh(bool oneStep = false);
    std::shared_ptr<detail::TweenState> oneTargetTween(PropertyTarget& target, double duration, std::optional<Ease> ease);
    void step(detail::TweenState& t, double dt);
    void finish(detail::TweenState& t, bool applyEnd);
    void killByKey(const void* key, bool applyEnd);
    void compact();

    std::vector<std::shared_ptr<detail::TweenState>> tweens_;
    std::vector<std::shared_ptr<detail::TweenState>> scratch_;
    std::vector<std::shared_ptr<detail::TweenState>> spare_;         // without steps
    std::vector<std::shared_ptr<detail::TweenState>> spareOneStep_;  // with the step of one target
    std::uint64_t serial_ = 0;
    Ease defaultEase_ = Ease::QuadOut;
    double time_ = 0;
    bool advancing_ = false;
};

}  // namespace engine::tween
