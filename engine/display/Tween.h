#pragma once
// Tweens of numeric properties: display-object properties by name, or any value
// through a getter and setter. Start values are read when the tween starts, so
// of two tweens on one property the later one in the juggler decides.
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/display/Juggler.h"

namespace engine::display {

class DisplayObject;

enum class Transition {
    Linear,
    EaseInQuad,
    EaseOutQuad,
    EaseInOutQuad,
    EaseIn,
    EaseOut,
    EaseInOut,
    EaseOutIn,  // cubic
    EaseInBack,
    EaseOutBack,
    EaseInOutBack,
    EaseInElastic,
    EaseOutElastic,
    EaseInOutElastic,
    EaseInBounce,
    EaseOutBounce,
    EaseInOutBounce,
};

// The eased ratio for a linear ratio in [0, 1].
double applyTransition(Transition t, double ratio);
// "linear", "easeIn", "easeOutBack", "easeInOutQuad", ...; Linear for unknown names.
Transition transitionByName(std::string_view name);

class Tween : public Animatable, public EventDispatcher {
public:
    using Getter = std::function<double()>;
    using Setter = std::function<void(double)>;

    // A tween of any object: `targetKey` identifies it for removeTweens.
    Tween(const void* targetKey, double time, Transition transition = Transition::Linear);
    // A tween of a display object (held weakly: a released object stops the tween's updates).
    static std::shared_ptr<Tween> create(const std::shared_ptr<DisplayObject>& target, double time,
                                         Transition transition = Transition::Linear);

    // A named property of the display-object target.
    Tween& animate(std::string property, double endValue);
    Tween& animate(Getter get, Setter set, double endValue);
    Tween& moveTo(double x, double y) { return animate("x", x).animate("y", y); }
    Tween& scaleTo(double s) { return animate("scaleX", s).animate("scaleY", s); }
    Tween& fadeTo(double a) { return animate("alpha", a); }
    Tween& rotateTo(double r) { return animate("rotation", r); }

    // Runs the tween again from its start (after its delay) towards new end values, one per
    // property in the order animated; its properties and callbacks stay, so a tween played
    // over and over allocates nothing.
    Tween& replay(std::initializer_list<double> endValues);

    Tween& setDelay(double seconds);
    // 1 plays once; 0 repeats forever.
    Tween& setRepeatCount(int count) {
        repeatCount_ = count < 0 ? 1 : count;
        return *this;
    }
    Tween& setRepeatDelay(double seconds) {
        repeatDelay_ = seconds;
        return *this;
    }
    // Every other repetition runs backwards.
    Tween& setReverse(bool r) {
        reverse_ = r;
        return *this;
    }
    Tween& setRoundToInt(bool r) {
        round_ = r;
        return *this;
    }
    // Callbacks (bind arguments into them).
    Tween& onStart(std::function<void()> f) {
        onStart_ = share(std::move(f));
        return *this;
    }
    Tween& onUpdate(std::function<void()> f) {
        onUpdate_ = share(std::move(f));
        return *this;
    }
    Tween& onRepeat(std::function<void()> f) {
        onRepeat_ = share(std::move(f));
        return *this;
    }
    Tween& onComplete(std::function<void()> f) {
        onComplete_ = share(std::move(f));
        return *this;
    }
    // Added to the juggler when this tween completes.
    Tween& setNextTween(std::shared_ptr<Tween> next) {
        next_ = std::move(next);
        return *this;
    }

    // Starts over with a new time and transition; properties and callbacks are cleared.
    void reset(const void* targetKey, double time, Transition transition = Transition::Linear);

    void advanceTime(double seconds) override;
    bool finished() const override { return complete_; }
    std::shared_ptr<Animatable> takeFollowUp() override;
    const void* tweenTarget() const override { return target_; }
    bool isComplete() const { return complete_; }
    double currentTime() const { return current_; }
    double totalTime() const { return total_; }
    double progress() const;

private:
    struct Property {
        Getter get;
        Setter set;
        double start = 0, end = 0;
        bool started = false;
    };
    const void* target_;
    std::weak_ptr<DisplayObject> object_;
    std::vector<Property> props_;
    Transition transition_;
    double total_, current_ = 0, delay_ = 0, repeatDelay_ = 0;
    int repeatCount_ = 1, cycle_ = -1;
    bool reverse_ = false, round_ = false, complete_ = false;
    // Held shared: a callback may reset or replace its own tween while it runs, so the
    // advance keeps a reference to it, and copying a reference allocates nothing.
    using Callback = std::shared_ptr<const std::function<void()>>;
    static Callback share(std::function<void()> f) {
        return f ? std::make_shared<const std::function<void()>>(std::move(f)) : nullptr;
    }
    Callback onStart_, onUpdate_, onRepeat_, onComplete_;
    std::shared_ptr<Tween> next_;
};

using TweenPtr = std::shared_ptr<Tween>;

}  // namespace engine::display
