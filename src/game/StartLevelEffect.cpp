/*
 * Builds a countdown from four text fields whose tweens are all queued at once, told apart only by
 * their delays. The factory stores the completion before starting, because the start reads it to
 * schedule the delayed call. Fields, tweens and that call are kept as members so that dispose can
 * cancel whatever is still pending.
 */
#include "game/StartLevelEffect.h"

#include "engine/display/Framework.h"
#include "engine/display/TextField.h"
#include "engine/display/Tween.h"
#include "managers/ScreenNavigation.h"
#include "utils/ScreenMetrics.h"

namespace tristate {

std::shared_ptr<StartLevelEffect> StartLevelEffect::getStartLevelEffect(std::function<void()> onComplete, bool autoAdd,
                                                                        bool autoStart) {
    auto effect = std::make_shared<StartLevelEffect>();
    effect->onComplete_ = std::move(onComplete);
    // If there is no effects layer the effect is left without a parent, and the returned pointer
    // is its only owner.
    if (autoAdd && ScreenNavigation::effects) ScreenNavigation::effects->addChild(effect);
    if (autoStart) effect->start321Go();
    return effect;
}

void StartLevelEffect::start321Go() {
    startText("3", 0);
    startText("2", 1);
    startText("1", 2);
    startText("GO!", 3);
    auto* fw = engine::display::Framework::current();
    if (onComplete_ && fw) {
        // The delayed call holds its own copy of the callback, so it does not read this object
        // when it fires.
        auto call = onComplete_;
        delayCallForGo_ = fw->juggler().subscribeDelayCall([call] { call(); }, TIME_COMPLETE_TWEEN);
    }
}

void StartLevelEffect::startText(const char* text, double delay) {
    auto* fw = engine::display::Framework::current();
    auto field = std::make_shared<engine::display::TextField>(float(ScreenMetrics::width()), float(ScreenMetrics::height()), text,
                                                              "Bomba", 350.f, 0xFFFFFF);
    field->setTouchable(false);
    // Pivot and position place the field's middle at the screen's centre, 100 units up, so it
    // grows from there and not from a corner.
    field->setPivotX(float(ScreenMetrics::width() / 2));
    field->setPivotY(float(ScreenMetrics::height() / 2));
    field->setX(float(ScreenMetrics::halfW()));
    field->setY(float(ScreenMetrics::halfH() - 100));
    field->setScale(0);
    field->setAlpha(0);
    addChild(field);
    texts_.push_back(field);
    // Without a framework the field stays at scale 0 and alpha 0, so nothing shows.
    if (!fw) return;
    auto scale = engine::display::Tween::create(field, TIME_ONE_TWEEN);
    scale->scaleTo(1).setDelay(delay);
    auto in = engine::display::Tween::create(field, 0.25);
    in->fadeTo(1).setDelay(delay);
    auto out = engine::display::Tween::create(field, 0.25);
    // Each fade-out ends as the next text begins: "2" has delay 1, fades in until 1.25, and fades
    // out from 1.75 to 2.
    out->fadeTo(0).setDelay(delay + 0.75);
    for (auto& t : {scale, in, out}) {
        tweens_.push_back(t);
        fw->juggler().add(t);
    }
}

void StartLevelEffect::dispose() {
    // The pending call and the tweens go first, so nothing still animates the fields when they are
    // removed.
    delayCallForGo_.reset();
    if (auto* fw = engine::display::Framework::current())
        for (auto& t : tweens_) fw->juggler().remove(t.get());
    tweens_.clear();
    for (auto& t : texts_) t->removeFromParent(true);
    texts_.clear();
    onComplete_ = nullptr;
    engine::display::DisplayObjectContainer::dispose();
}

}  // namespace tristate
