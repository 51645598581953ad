/*
 * Common behaviour for windows: a backdrop that fades in and can close the window on touch, plus
 * helpers for fades, delays, button listeners and appear animations. The order is initWindow(),
 * show(), then showComplete() once the backdrop has faded in, which arms the closing touch.
 * Delayed work goes through whileAlive(), so it does nothing once the window is disposed. fadeTo()
 * and delay() share one tween slot, and a fade-out of the window itself blocks later fade-ins and
 * delays.
 */
#include "UIControls/window/BaseWindow.h"

#include <algorithm>

#include "UIControls/window/BottomPanel.h"
#include "UIControls/window/TweenAnimUtil.h"
#include "engine/display/Framework.h"
#include "engine/display/TouchEvent.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Trace.h"
#include "utils/ScreenMetrics.h"

namespace tristate {

namespace display = engine::display;
namespace tween = engine::tween;

namespace {
void collectGarbage() {
    if (engine::runtime::Runtime::hasCurrent()) engine::runtime::Runtime::current().gcHint();
}
// Null without a framework. Callers then finish at once or skip the step.
display::Juggler* clock() {
    auto* framework = display::Framework::current();
    return framework ? &framework->juggler() : nullptr;
}
}  // namespace

BaseWindow::BaseWindow(std::string name) : name_(std::move(name)) {}

// Does not call dispose(), which is a separate step for the window's owner. At this point
// weak_from_this() could no longer be locked.
BaseWindow::~BaseWindow() = default;

void BaseWindow::initWindow() {
    if (initialised_) return;
    // Set before init(), so a nested call returns at once.
    initialised_ = true;
    init();
}

void BaseWindow::init() {
    // A texture set beforehand is kept and treated as a picture. isNewTexture_ marks the plain
    // black one and decides both the scaling here and the fade strength in show().
    if (!bgShadowTexture_) {
        bgShadowTexture_ = display::Texture::fromColor(1, 1, 0xFF000000);
        isNewTexture_ = true;
    }
    bgShadow_ = std::make_shared<display::Image>(bgShadowTexture_);
    bgShadow_->setName("bgShadow");
    bgShadow_->setVisible(false);
    const float w = static_cast<float>(ScreenMetrics::width()), h = static_cast<float>(ScreenMetrics::height());
    const float tw = bgShadowTexture_->width(), th = bgShadowTexture_->height();
    // The one-pixel texture is stretched on each axis, so a 1280 by 720 screen gives scales 1280
    // and 720. A picture takes one scale from its height and keeps its proportions: 1440 high on
    // that screen gives 0.5.
    if (isNewTexture_) {
        bgShadow_->setScaleX(tw > 0 ? w / tw : 1);
        bgShadow_->setScaleY(th > 0 ? h / th : 1);
    } else {
        bgShadow_->setScale(th > 0 ? h / th : 1);
    }
    bgShadow_->setPivot(tw * 0.5f, th * 0.5f);
    bgShadow_->setPosition(w * 0.5f, h * 0.5f);
    bgShadow_->setAlpha(0);
    // Index 0 keeps the backdrop behind the window's other children.
    addChildAt(bgShadow_, 0);
}

void BaseWindow::show(const std::string& /*value*/) {
    if (!bgShadow_ || isDisposed()) return;
    bgShadow_->setVisible(true);
    collectGarbage();
    bgShadow_->setAlpha(0);
    auto fade = display::Tween::create(bgShadow_, BG_FADE_TIME, display::Transition::Linear);
    // The black backdrop stops at half strength so that the screen behind shows through. A picture
    // becomes fully opaque.
    fade->fadeTo(isNewTexture_ ? 0.5 : 1.0);
    fade->onComplete(whileAlive([this] { showComplete(); }));
    if (auto* juggler = clock()) {
        juggler->add(fade);
    } else {
        // With no clock to run the fade, its end state is set directly and showComplete() runs
        // before show() returns.
        bgShadow_->setAlpha(isNewTexture_ ? 0.5f : 1.f);
        showComplete();
    }
}

void BaseWindow::showComplete() {
    // If called before the fade is over, this ends it, so its completion cannot bring us here
    // again.
    if (auto* juggler = clock(); juggler && bgShadow_)
        juggler->removeTweens(static_cast<display::DisplayObject*>(bgShadow_.get()));
    initClose();
}

void BaseWindow::initClose() {
    // Arming it only now keeps a touch during the fade-in from closing the window. The bgListener_
    // test prevents a second listener.
    if (!needCloseBg_ || !bgShadow_ || bgListener_) return;
    bgListener_ = bgShadow_->addEventListener(display::events::kTouch, [this](display::Event& e) { onBgShadowTouch(e); });
}

void BaseWindow::onBgShadowTouch(display::Event& event) {
    auto* touch = dynamic_cast<display::TouchEvent*>(&event);
    if (!touch || !bgShadow_) return;
    if (!touch->getTouch(*bgShadow_, display::TouchPhase::Began)) return;
    // onCloseWindow() may drop the last outside reference, and this one keeps the window alive
    // until the handler returns.
    auto keep = weak_from_this().lock();
    // Off before closing starts, so a second touch cannot close the window twice.
    touchOff();
    onCloseWindow();
}

void BaseWindow::touchOff() {
    if (bgListener_ && bgShadow_) bgShadow_->removeEventListener(display::events::kTouch, bgListener_);
    bgListener_ = 0;
}

void BaseWindow::disposeTween() {
    auto& tweens = tween::TweenManager::shared();
    tweens.killTweensOfTargetsOf(showOtherTween_);
    showOtherTween_.stop();
    showOtherTween_ = {};
}

void BaseWindow::fadeTo(const std::vector<tween::PropertyTarget*>& targets, double alpha, double seconds,
                        std::function<void()> then) {
    // Only a fade to zero that includes the window itself counts as leaving. Fading out just some
    // of its parts does not.
    const bool exit = alpha <= 0 && std::find(targets.begin(), targets.end(), this) != targets.end();
    // The refused fade does not run its then callback either. A further fade-out is still
    // accepted.
    if (exiting_ && alpha > 0) return;
    if (exit) exiting_ = true;
    // The slot holds one tween or delay, so starting a new one stops the one before it.
    showOtherTween_.stop();
    tween::TweenVars vars;
    vars.to = {{"alphaVisible", alpha}};
    // The test matters because whileAlive() would wrap an empty function in a callable one, and
    // calling that would throw.
    if (then) vars.onComplete = whileAlive(std::move(then));
    showOtherTween_ = tween::TweenManager::shared().to(targets, seconds, std::move(vars));
}

void BaseWindow::fadeWithPanel(double alpha, double seconds, std::function<void()> then) {
    std::vector<tween::PropertyTarget*> targets{this};
    if (auto* panel = BottomPanel::inst()) targets.push_back(panel);
    fadeTo(targets, alpha, seconds, std::move(then));
}

// A button is registered once, and on a repeated call the first handler stays. The list holds
// buttons weakly, so it does not keep them alive.
void BaseWindow::listen(const display::ButtonPtr& button, std::function<void()> onTriggered) {
    if (!button) return;
    for (const auto& [b, id] : buttonListeners_)
        if (b.lock() == button) return;
    const auto id = button->addEventListener(display::events::kTriggered,
                                             [fn = whileAlive(std::move(onTriggered))](display::Event&) { fn(); });
    buttonListeners_.emplace_back(button, id);
}

void BaseWindow::buttonsOff() {
    // The list is emptied before any listener is removed, so it never shows ids that are already
    // gone.
    auto listeners = std::move(buttonListeners_);
    buttonListeners_.clear();
    for (const auto& [b, id] : listeners)
        if (auto button = b.lock()) button->removeEventListener(display::events::kTriggered, id);
}

void BaseWindow::placeButton(display::Button& button, float x, double delay, bool isFirstDown) {
    button.setVisible(true);
    button.setX(x);
    TweenAnimUtil::addWaveToDisplayObject(button, BASE_Y_DURATION, delay, isFirstDown);
}

// Replaces a pending fade or delay, and is dropped with its callback once the window is leaving.
// then must hold a function, as it is wrapped unchecked.
void BaseWindow::delay(double seconds, std::function<void()> then) {
    if (exiting_) return;
    showOtherTween_.stop();
    showOtherTween_ = tween::TweenManager::shared().delayedCall(static_cast<const tween::PropertyTarget*>(this), seconds,
                                                                whileAlive(std::move(then)));
}

void BaseWindow::playAppear(engine::skeletondisplay::SkeletonDisplay* skeleton, std::function<void()> onStart,
                            std::function<void()> onComplete) {
    using engine::skeleton::TrackEventType;
    auto started = whileAlive([skeleton, onStart = std::move(onStart)] {
        if (skeleton) {
            // A zero step applies the pose without moving time, so the skeleton is not revealed in
            // its earlier pose.
            skeleton->advanceTime(0);
            skeleton->setVisible(true);
        }
        if (onStart) onStart();
    });
    auto completed = whileAlive([skeleton, onComplete = std::move(onComplete)] {
        if (skeleton) skeleton->state().setAnimation(0, "idle", true);
        if (onComplete) onComplete();
    });
    // Without an "appear" animation both callbacks run before this returns, so callers must not
    // count on a delay.
    if (!skeleton || !skeleton->skeleton().data().hasAnimation("appear")) {
        started();
        completed();
        return;
    }
    auto& state = skeleton->state();
    // The listeners need their own ids to remove themselves, but an id exists only after
    // addListener returns, hence the shared ints. Zero also means already fired, so each callback
    // runs at most once.
    auto startId = std::make_shared<int>(0), completeId = std::make_shared<int>(0);
    *startId = state.addListener(TrackEventType::Start,
                                 [skeleton, startId, started](engine::skeleton::TrackEntry& e, const engine::skeleton::Event*) {
                                     if (e.name() != "appear" || !*startId) return;
                                     skeleton->state().removeListener(TrackEventType::Start, *startId);
                                     *startId = 0;
                                     started();
                                 });
    *completeId = state.addListener(TrackEventType::Complete, [skeleton, completeId, completed](engine::skeleton::TrackEntry& e,
                                                                                                const engine::skeleton::Event*) {
        if (e.name() != "appear" || !*completeId) return;
        skeleton->state().removeListener(TrackEventType::Complete, *completeId);
        *completeId = 0;
        completed();
    });
    // Comes after both listeners are added, since the start event can be raised inside this call.
    state.setAnimation(0, "appear", false);
    skeleton->setVisible(true);
}

// Guards a callback by the window's life: it locks a weak reference, which also keeps the window
// alive while fn runs, and skips fn if the window is gone or disposed. The window must already be
// owned by a shared_ptr. In a constructor the reference would be empty and fn would never run.
std::function<void()> BaseWindow::whileAlive(std::function<void()> fn) {
    std::weak_ptr<display::DisplayObject> self = weak_from_this();
    return [self, fn = std::move(fn)] {
        auto alive = self.lock();
        if (!alive || alive->isDisposed()) return;
        fn();
    };
}

void BaseWindow::dispose() {
    if (isDisposed()) return;
    // Removing tweens, listeners and children may release the last reference to the window, so one
    // is held to the end.
    auto keep = weak_from_this().lock();
    engine::trace("windowClose", {{"window", name_}});
    collectGarbage();
    disposeTween();
    tween::TweenManager::shared().killTweensOf(static_cast<const tween::PropertyTarget*>(this));
    // Needs bgShadow_ to remove its listener, so it precedes the reset below.
    touchOff();
    buttonsOff();
    if (bgShadow_) {
        if (auto* juggler = clock()) juggler->removeTweens(static_cast<display::DisplayObject*>(bgShadow_.get()));
        bgShadow_->removeFromParent(true);
        bgShadow_.reset();
    }
    // An atlas picture is only let go; the black texture is the window's own.
    bgShadowTexture_.reset();
    // Children go after the tweens and button listeners are off, so none of those can fire at a
    // disposed child.
    removeChildren(0, -1, true);
    engine::display::Sprite::dispose();
}

}  // namespace tristate
