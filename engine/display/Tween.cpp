/*
 * Moves numeric values from a start to an end along an easing curve, driven by advanceTime. Setup
 * calls store getter and setter pairs, timing and callbacks; each advance turns elapsed time into
 * a ratio, eases it and writes the values. The state hangs on two fields: current_ is negative
 * during a delay and runs up to total_, and cycle_ is -1 until the first play starts. On
 * completion the tween asks to leave its juggler, and a follow-up tween can be collected from it.
 */
#include "engine/display/Tween.h"

#include <algorithm>
#include <utility>

#include "engine/display/DisplayObject.h"
#include "engine/tween/Ease.h"

namespace engine::display {
namespace {

using engine::tween::Ease;

double inBack(double r) { return tween::applyEase(Ease::BackIn, r); }
double outBack(double r) { return tween::applyEase(Ease::BackOut, r); }
double inCubic(double r) { return tween::applyEase(Ease::CubicIn, r); }
double outCubic(double r) { return tween::applyEase(Ease::CubicOut, r); }
template <class In, class Out>
double inOut(double r, In in, Out out) {
    return r < 0.5 ? 0.5 * in(r * 2) : 0.5 * out((r - 0.5) * 2) + 0.5;
}

}  // namespace

double applyTransition(Transition t, double r) {
    switch (t) {
        case Transition::Linear: return tween::applyEase(Ease::Linear, r);
        case Transition::EaseInQuad: return tween::applyEase(Ease::QuadIn, r);
        case Transition::EaseOutQuad: return tween::applyEase(Ease::QuadOut, r);
        case Transition::EaseInOutQuad: return tween::applyEase(Ease::QuadInOut, r);
        case Transition::EaseIn: return tween::applyEase(Ease::CubicIn, r);
        case Transition::EaseOut: return tween::applyEase(Ease::CubicOut, r);
        case Transition::EaseInOut: return tween::applyEase(Ease::CubicInOut, r);
        case Transition::EaseInBack: return tween::applyEase(Ease::BackIn, r);
        case Transition::EaseOutBack: return tween::applyEase(Ease::BackOut, r);
        case Transition::EaseInElastic: return tween::applyEase(Ease::ElasticIn, r);
        case Transition::EaseOutElastic: return tween::applyEase(Ease::ElasticOut, r);
        case Transition::EaseInOutElastic: return tween::applyEase(Ease::ElasticInOut, r);
        case Transition::EaseInBounce: return tween::applyEase(Ease::BounceIn, r);
        case Transition::EaseOutBounce: return tween::applyEase(Ease::BounceOut, r);
        case Transition::EaseInOutBounce: return tween::applyEase(Ease::BounceInOut, r);
        // The display clock's own curves: out-in exists only here, and its
        // in-out back joins the plain back halves (overshoot 1.70158), where
        // the tweening library's backInOut scales the overshoot by 1.525.
        case Transition::EaseOutIn: return inOut(r, outCubic, inCubic);
        case Transition::EaseInOutBack: return inOut(r, inBack, outBack);
    }
    return r;
}

// Matching is exact and case-sensitive. The Cubic names are aliases of the plain easeIn, easeOut
// and easeInOut.
Transition transitionByName(std::string_view n) {
    static const std::pair<std::string_view, Transition> kNames[] = {
        {"linear", Transition::Linear},
        {"easeInQuad", Transition::EaseInQuad},
        {"easeOutQuad", Transition::EaseOutQuad},
        {"easeInOutQuad", Transition::EaseInOutQuad},
        {"easeIn", Transition::EaseIn},
        {"easeOut", Transition::EaseOut},
        {"easeInOut", Transition::EaseInOut},
        {"easeOutIn", Transition::EaseOutIn},
        {"easeInCubic", Transition::EaseIn},
        {"easeOutCubic", Transition::EaseOut},
        {"easeInOutCubic", Transition::EaseInOut},
        {"easeInBack", Transition::EaseInBack},
        {"easeOutBack", Transition::EaseOutBack},
        {"easeInOutBack", Transition::EaseInOutBack},
        {"easeInElastic", Transition::EaseInElastic},
        {"easeOutElastic", Transition::EaseOutElastic},
        {"easeInOutElastic", Transition::EaseInOutElastic},
        {"easeInBounce", Transition::EaseInBounce},
        {"easeOutBounce", Transition::EaseOutBounce},
        {"easeInOutBounce", Transition::EaseInOutBounce},
    };
    for (const auto& [name, t] : kNames)
        if (name == n) return t;
    return Transition::Linear;
}

Tween::Tween(const void* targetKey, double time, Transition transition) : target_(targetKey), transition_(transition), total_(1) {
    reset(targetKey, time, transition);
}

std::shared_ptr<Tween> Tween::create(const std::shared_ptr<DisplayObject>& target, double time, Transition transition) {
    auto t = std::make_shared<Tween>(target.get(), time, transition);
    t->object_ = target;
    return t;
}

void Tween::reset(const void* targetKey, double time, Transition transition) {
    target_ = targetKey;
    transition_ = transition;
    // Keeps the divisor of current_ / total_ above zero; a tween of zero time finishes on its
    // first positive advance once any delay is over.
    total_ = std::max(0.0001, time);
    current_ = 0;
    delay_ = repeatDelay_ = 0;
    repeatCount_ = 1;
    cycle_ = -1;
    reverse_ = round_ = complete_ = false;
    props_.clear();
    onStart_ = onUpdate_ = onRepeat_ = onComplete_ = nullptr;
    next_.reset();
}

// Clearing `started` makes the next step read the start values afresh, so the tween departs from
// wherever the properties are then. With fewer values than properties, the remaining ones keep
// their old ends; surplus values are ignored.
Tween& Tween::replay(std::initializer_list<double> endValues) {
    auto end = endValues.begin();
    for (auto& p : props_) {
        if (end != endValues.end()) p.end = *end++;
        p.started = false;
    }
    current_ = -delay_;
    cycle_ = -1;
    complete_ = false;
    return *this;
}

Tween& Tween::setDelay(double seconds) {
    // Takes the old delay back before applying the new one, so repeated calls do not add up: with
    // a delay of 1 and current_ at -1, setDelay(3) gives -3.
    current_ = current_ + delay_ - seconds;
    delay_ = seconds;
    return *this;
}

Tween& Tween::animate(std::string property, double endValue) {
    // The closures capture the weak reference, not the tween. Once the object is gone the getter
    // yields 0 and the setter does nothing.
    std::weak_ptr<DisplayObject> w = object_;
    Getter get = [w, property] {
        double v = 0;
        if (auto o = w.lock()) o->getProperty(property, v);
        return v;
    };
    Setter set = [w, property](double v) {
        if (auto o = w.lock()) o->setProperty(property, v);
    };
    return animate(std::move(get), std::move(set), endValue);
}

Tween& Tween::animate(Getter get, Setter set, double endValue) {
    // The start value 0 is a placeholder until advanceTime first calls the getter.
    props_.push_back(Property{std::move(get), std::move(set), 0, endValue, false});
    return *this;
}

double Tween::progress() const {
    if (current_ <= 0) return 0;
    return applyTransition(transition_, std::min(1.0, current_ / total_));
}

// Empties next_ as it returns it, so a follow-up is handed out once.
std::shared_ptr<Animatable> Tween::takeFollowUp() { return std::exchange(next_, nullptr); }

void Tween::advanceTime(double seconds) {
    // One call may span a delay, the end of a play and part of the next repetition; each pass
    // handles one stretch and leaves the remainder in carry.
    while (seconds > 0 && !complete_) {
        double previous = current_;
        // With current_ negative, rest includes the delay still to run. For total_ 1, current_
        // 0.75 and a step of 0.5, rest is 0.25, so 0.25 is carried over.
        double rest = total_ - current_;
        double carry = seconds > rest ? seconds - rest : 0.0;
        current_ += seconds;
        if (current_ <= 0) return;  // still in the delay
        if (current_ > total_) current_ = total_;

        // Runs once per play-through: repetitions have cycle_ at 0 or more, so they keep their
        // start values and do not call onStart again.
        if (cycle_ < 0 && previous <= 0 && current_ > 0) {
            ++cycle_;
            for (auto& p : props_) p.started = false;
            if (auto f = onStart_) (*f)();
        }
        double ratio = current_ / total_;
        // Cycles count from 0, so the second, fourth and later even plays run backwards. Easing 1
        // - ratio retraces the same curve in reverse.
        bool reversed = reverse_ && (cycle_ % 2 == 1);
        double eased = applyTransition(transition_, reversed ? 1 - ratio : ratio);
        for (auto& p : props_) {
            // Read after onStart, so a value that callback sets is the one the tween departs from.
            if (!p.started) p.start = p.get(), p.started = true;
            double v = p.start + (p.end - p.start) * eased;
            p.set(round_ ? std::round(v) : v);
        }
        if (auto f = onUpdate_) (*f)();

        // current_ is tested afresh because onUpdate may have reset the tween, which puts it back
        // to 0 and must not count as reaching the end.
        if (previous < total_ && current_ >= total_) {
            if (repeatCount_ == 0 || repeatCount_ > 1) {
                current_ = -repeatDelay_;
                ++cycle_;
                // A count of 3 goes to 2, then 1, and the third play completes. It stops at 1
                // because 0 means endless.
                if (repeatCount_ > 1) --repeatCount_;
                if (auto f = onRepeat_) (*f)();
            } else {
                // Set before the event and the callback, so an onComplete that calls reset or
                // replay can clear it again and have that stand. The return drops the carried
                // time, so a tween restarted there begins moving with the next advance.
                complete_ = true;
                dispatchEventWith(events::kRemoveFromJuggler);
                if (auto f = onComplete_) (*f)();
                return;
            }
        }
        seconds = carry;
    }
}

}  // namespace engine::display
