/*
 * Carries one step from creation to disposal, with setStatus() as the switch that runs each
 * stage's actions. USE builds the pictures, trigger box and control lock, DONE fades the container
 * out, and the end of that fade calls dispose(), which releases what was built. All fades share
 * one tween slot, so a new fade replaces the one under way.
 */
#include "managers/tutorial/Step.h"

#include "Options.h"
#include "events/ControlScheme.h"
#include "constants/StepStatus.h"
#include "engine/display/Framework.h"
#include "engine/display/Juggler.h"
#include "engine/display/Tween.h"
#include "game/layers/LayerReader.h"
#include "managers/tutorial/StepController.h"
#include "svgUtil/svgToPath/RectModelNew.h"
#include "tutorial/InTutorialObject.h"
#include "tutorial/TriggerBoxPhysic.h"

namespace tristate {

namespace display = engine::display;

Step::Step(std::string stepName, std::optional<Records> records, std::shared_ptr<RectModelNew> rect,
           engine::formats::Value params, std::optional<std::vector<std::string>> events,
           std::unique_ptr<StepController> controller)
    : name(std::move(stepName)),
      param(std::move(params)),
      rectModel(std::move(rect)),
      inTutorialObjectArr(std::move(records)),
      completeEventNameArr(std::move(events)),
      visual(display::makeSprite()) {
    // Starts invisible because the machine adds the container to its layer before the step enters
    // use.
    visual->setAlpha(0);
    visual->setTouchable(false);
    hide_ = EventCallback([this] { hide(); });
    show_ = EventCallback([this] { show(); });
    setController(std::move(controller));
    setStatus(StepStatus::READY_TO_USE);
}

Step::~Step() { dispose(); }

void Step::setController(std::unique_ptr<StepController> controller) {
    controller_ = std::move(controller);
    if (controller_) controller_->parent = this;
}

bool Step::lockTest(const engine::formats::Value& params, const char* key) {
    if (!layers::looseTruthy(params, key)) return false;
    const auto it = params.is_object() ? params.find(key) : params.end();
    return !(it != params.end() && it->is_string() && it->get_ref<const std::string&>() == "false");
}

bool Step::onOffTest(const engine::formats::Value& params, const char* key) { return layers::looseTruthy(params, key); }

bool Step::isLock() const { return lockTest(param, "isLock"); }
bool Step::isLeftLock() const { return lockTest(param, "isLeftLock"); }
bool Step::isRightLock() const { return lockTest(param, "isRightLock"); }
bool Step::isOnOff() const { return onOffTest(param, "isOnOff"); }

void Step::setStatus(std::string_view status) {
    if (status == status_ || status_ == StepStatus::DISPOSE) return;
    // Stored before the actions run, so a nested call for the same status returns at once. Without
    // a framework DONE runs straight into dispose(), and onStatus below then finds the step
    // already disposed.
    status_ = std::string(status);
    if (status == StepStatus::USE) use();
    else if (status == StepStatus::DONE) done();
    else if (status == StepStatus::DISPOSE) release();
    if (onStatus) onStatus(*this);
}

void Step::use() {
    // The pictures, in record order.
    if (inTutorialObjectArr)
        for (const auto& record : *inTutorialObjectArr)
            if (record)
                if (auto picture = record->makePicture()) visual->addChild(picture);
    // The trigger box (it may be placed from inside a physics callback: the world defers it).
    if (rectModel) triggerBoxPhysic = std::make_unique<TriggerBoxPhysic>(rectModel.get());
    // The controls' lock.
    if (auto* joystick = Options::mainJoystick) {
        // A step without the lock flag unlocks explicitly, otherwise a lock set by the step before
        // would stay on.
        if (isLock()) joystick->lockButton(isLeftLock(), isRightLock());
        else joystick->unLockButton();
    }
    visual->setAlpha(0);
    fadeTo(1, FADE_TIME);
}

void Step::done() {
    fadeTo(0, FADE_TIME, [this] { dispose(); });
}

void Step::hide() {
    // Outside USE a fade must not start: it would replace the DONE fade and, with it, the callback
    // that disposes the step.
    if (status_ == StepStatus::USE) fadeTo(0, ON_OFF_FADE_TIME);
}

void Step::show() {
    if (status_ == StepStatus::USE) fadeTo(1, ON_OFF_FADE_TIME);
}

// Without a framework or a container there is nothing to animate, so the end alpha is set at once
// and the follow-up runs before this returns.
void Step::fadeTo(double alpha, double time, std::function<void()> then) {
    stopFade();
    auto* framework = display::Framework::current();
    if (!framework || !visual) {
        if (visual) visual->setAlpha(float(alpha));
        if (then) then();
        return;
    }
    fade_ = display::Tween::create(visual, time);
    fade_->animate("alpha", alpha);
    if (then) fade_->onComplete(std::move(then));
    framework->juggler().add(fade_);
}

void Step::stopFade() {
    if (!fade_) return;
    // Taking the tween out of the juggler keeps its completion callback, which captures this, from
    // running on a released step.
    if (auto* framework = display::Framework::current()) framework->juggler().remove(fade_.get());
    fade_.reset();
}

void Step::release() {
    stopFade();
    if (rectModel) rectModel->dispose();
    if (triggerBoxPhysic) triggerBoxPhysic->dispose();
    triggerBoxPhysic.reset();
    if (inTutorialObjectArr)
        for (const auto& record : *inTutorialObjectArr)
            if (record) record->releasePicture();
    if (visual) {
        visual->removeFromParent(true);
        visual.reset();
    }
}

void Step::dispose() {
    // A second call changes nothing: the status is already DISPOSE, so release() is not repeated,
    // and the lines below meet empty members.
    setStatus(StepStatus::DISPOSE);
    prev = next = nullptr;
    inTutorialObjectArr.reset();
    completeEventNameArr.reset();
    if (controller_) controller_->dispose();
    controller_.reset();
}

}  // namespace tristate
