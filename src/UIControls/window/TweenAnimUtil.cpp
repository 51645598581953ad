/*
 * Runs endless swings as a chain of single tweens, where the completion of one starts the next
 * towards the opposite end. The three public methods differ only in the properties, the offset and
 * the easing they give to startSwing(), which makes the shorter first move; swingTo() then repeats
 * the full one. A Swing shared by the completion callbacks carries the settings along the chain.
 */
#include "UIControls/window/TweenAnimUtil.h"

#include <memory>
#include <optional>
#include <string>

#include "engine/tween/TweenManager.h"

namespace tristate {

namespace tween = engine::tween;

namespace {

// One endless swing chain of `properties` between low and high around the value at the call.
struct Swing {
    // Weak, so that the chain does not keep the object alive; once the object is gone, the next
    // swingTo() ends the chain.
    std::weak_ptr<engine::display::DisplayObject> object;
    std::vector<std::string> properties;
    double duration = 1;
    std::optional<tween::Ease> ease;
};

// Tweens to `value`, then calls itself with the two ends exchanged. Each step starts from a
// completion callback, so the calls do not nest without end.
void swingTo(const std::shared_ptr<Swing>& swing, double value, double other) {
    auto object = swing->object.lock();
    if (!object) return;
    tween::TweenVars vars;
    for (const auto& p : swing->properties) vars.to.emplace_back(p, value);
    vars.ease = swing->ease;
    vars.onComplete = [swing, value, other] { swingTo(swing, other, value); };
    tween::TweenManager::shared().to(*object, swing->duration, std::move(vars));
}

// With y = 100, an offset of 2.5, a duration of 1 and firstUp true, y goes to 102.5 in 0.5 s, then
// to 97.5 in 1 s, back to 102.5 in 1 s, and so on.
void startSwing(engine::display::DisplayObject& object, std::vector<std::string> properties, double start, double offset,
                double duration, double delay, bool firstUp, std::optional<tween::Ease> firstEase,
                std::optional<tween::Ease> ease) {
    auto swing = std::make_shared<Swing>();
    swing->object = object.weak_from_this();
    swing->properties = std::move(properties);
    swing->duration = duration;
    swing->ease = ease;
    const double first = firstUp ? start + offset : start - offset;
    const double second = firstUp ? start - offset : start + offset;
    tween::TweenVars vars;
    for (const auto& p : swing->properties) vars.to.emplace_back(p, first);
    vars.delay = delay;
    vars.ease = firstEase;
    vars.onComplete = [swing, first, second] { swingTo(swing, second, first); };
    // The first move covers one offset and the later ones two, hence half the duration. The delay
    // applies to this move alone.
    tween::TweenManager::shared().to(object, duration * 0.5, std::move(vars));
}

}  // namespace

void TweenAnimUtil::addWaveToDisplayObject(engine::display::DisplayObject& object, double duration, double delay,
                                           bool isFirstDown, double yOffset) {
    startSwing(object, {"y"}, object.y(), yOffset, duration, delay, isFirstDown, tween::Ease::CubicOut, tween::Ease::CubicInOut);
}

void TweenAnimUtil::addScaleToDisplayObject(engine::display::DisplayObject& object, double duration, double delay,
                                            bool isFirstDown, double scaleOffset) {
    // Only scaleX is read as the middle of the pulse, and both axes are driven to the same values,
    // so a differing scaleY would be pulled to it.
    startSwing(object, {"scaleX", "scaleY"}, object.scaleX(), scaleOffset, duration, delay, isFirstDown, tween::Ease::CubicOut,
               tween::Ease::CubicInOut);
}

void TweenAnimUtil::addWaveRotateToDisplayObject(engine::display::DisplayObject& object, double duration, double delay,
                                                 bool isFirstLeft) {
    startSwing(object, {"rotation"}, object.rotation(), ROTATE_ANGLE, duration, delay, isFirstLeft, std::nullopt, std::nullopt);
}

}  // namespace tristate
