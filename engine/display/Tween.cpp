#include "engine/display/Tween.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "engine/display/DisplayObject.h"

namespace engine::display {
namespace {

double outBounce(double r) {
    const double s = 7.5625, p = 2.75;
    if (r < 1 / p) return s * r * r;
    if (r < 2 / p) { r -= 1.5 / p; return s * r * r + 0.75; }
    if (r < 2.5 / p) { r -= 2.25 / p; return s * r * r + 0.9375; }
    r -= 2.625 / p;
    return s * r * r + 0.984375;
}
double inElastic(double r) {
    if (r == 0 || r == 1) return r;
    const double p = 0.3, s = p / 4;
    double inv = r - 1;
    return -std::pow(2.0, 10 * inv) * std::sin((inv - s) * (2 * std::numbers::pi) / p);
}
double outElastic(double r) {
    if (r == 0 || r == 1) return r;
    const double p = 0.3, s = p / 4;
    return std::pow(2.0, -10 * r) * std::sin((r - s) * (2 * std::numbers::pi) / p) + 1;
}
double inBack(double r) { const double s = 1.70158; return r * r * ((s + 1) * r - s); }
double outBack(double r) { const double s = 1.70158; r -= 1; return r * r * ((s + 1) * r + s) + 1; }
template <class In, class Out>
double inOut(double r, In in, Out out) { return r < 0.5 ? 0.5 * in(r * 2) : 0.5 * out((r - 0.5) * 2) + 0.5; }

}  // namespace

double applyTransition(Transition t, double r) {
    auto inQuad = [](double x) { return x * x; };
    auto outQuad = [](double x) { return -x * (x - 2); };
    auto inCubic = [](double x) { return x * x * x; };
    auto outCubic = [](double x) { x -= 1; return x * x * x + 1; };
    auto inBounce = [](double x) { return 1 - outBounce(1 - x); };
    switch (t) {
        case Transition::Linear: return r;
        case Transition::EaseInQuad: return inQuad(r);
        case Transition::EaseOutQuad: return outQuad(r);
        case Transition::EaseInOutQuad: return inOut(r, inQuad, outQuad);
        case Transition::EaseIn: return inCubic(r);
        case Transition::EaseOut: return outCubic(r);
        case Transition::EaseInOut: return inOut(r, inCubic, outCubic);
        case Transition::EaseOutIn: return inOut(r, outCubic, inCubic);
        case Transition::EaseInBack: return inBack(r);
        case Transition::EaseOutBack: return outBack(r);
        case Transition::EaseInOutBack: return inOut(r, inBack, outBack);
        case Transition::EaseInElastic: return inElastic(r);
        case Transition::EaseOutElastic: return outElastic(r);
        case Transition::EaseInOutElastic: return inOut(r, inElastic, outElastic);
        case Transition::EaseInBounce: return inBounce(r);
        case Transition::EaseOutBounce: return outBounce(r);
        case Transition::EaseInOutBounce: return inOut(r, inBounce, outBounce);
    }
    return r;
}

Transition transitionByName(std::string_view n) {
    static const std::pair<std::string_view, Transition> kNames[] = {
        {"linear", Transition::Linear},
        {"easeInQuad", Transition::EaseInQuad}, {"easeOutQuad", Transition::EaseOutQuad}, {"easeInOutQuad", Transition::EaseInOutQuad},
        {"easeIn", Transition::EaseIn}, {"easeOut", Transition::EaseOut}, {"easeInOut", Transition::EaseInOut},
        {"easeOutIn", Transition::EaseOutIn},
        {"easeInCubic", Transition::EaseIn}, {"easeOutCubic", Transition::EaseOut}, {"easeInOutCubic", Transition::EaseInOut},
        {"easeInBack", Transition::EaseInBack}, {"easeOutBack", Transition::EaseOutBack}, {"easeInOutBack", Transition::EaseInOutBack},
        {"easeInElastic", Transition::EaseInElastic}, {"easeOutElastic", Transition::EaseOutElastic},
        {"easeInOutElastic", Transition::EaseInOutElastic},
        {"easeInBounce", Transition::EaseInBounce}, {"easeOutBounce", Transition::EaseOutBounce},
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

Tween& Tween::setDelay(double seconds) {
    current_ = current_ + delay_ - seconds;
    delay_ = seconds;
    return *this;
}

Tween& Tween::animate(std::string property, double endValue) {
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
    props_.push_back(Property{std::move(get), std::move(set), 0, endValue, false});
    return *this;
}

double Tween::progress() const {
    if (current_ <= 0) return 0;
    return applyTransition(transition_, std::min(1.0, current_ / total_));
}

std::shared_ptr<Animatable> Tween::takeFollowUp() { return std::exchange(next_, nullptr); }

void Tween::advanceTime(double seconds) {
    while (seconds > 0 && !complete_) {
        double previous = current_;
        double rest = total_ - current_;
        double carry = seconds > rest ? seconds - rest : 0.0;
        current_ += seconds;
        if (current_ <= 0) return;  // still in the delay
        if (current_ > total_) current_ = total_;

        if (cycle_ < 0 && previous <= 0 && current_ > 0) {
            ++cycle_;
            for (auto& p : props_) p.started = false;
            if (auto f = onStart_) f();
        }
        double ratio = current_ / total_;
        bool reversed = reverse_ && (cycle_ % 2 == 1);
        double eased = applyTransition(transition_, reversed ? 1 - ratio : ratio);
        for (auto& p : props_) {
            if (!p.started) p.start = p.get(), p.started = true;
            double v = p.start + (p.end - p.start) * eased;
            p.set(round_ ? std::round(v) : v);
        }
        if (auto f = onUpdate_) f();

        if (previous < total_ && current_ >= total_) {
            if (repeatCount_ == 0 || repeatCount_ > 1) {
                current_ = -repeatDelay_;
                ++cycle_;
                if (repeatCount_ > 1) --repeatCount_;
                if (auto f = onRepeat_) f();
            } else {
                complete_ = true;
                dispatchEventWith(events::kRemoveFromJuggler);
                if (auto f = onComplete_) f();
                return;
            }
        }
        seconds = carry;
    }
}

}  // namespace engine::display
