/*
 * Shows a gradient and a looping skeleton as one overlay whose alpha follows the static value_.
 * show(), hide() and autoStartShow() act on the single instance in inst_ and stop the running fade
 * before starting anything new. A finished hide() schedules another show() after SHOW_DELAY.
 * Meanwhile a ticker on the juggler checks the droplet each frame; once it is low enough, a last
 * hide() sets isDispose_, which blocks further shows, and ends in removeAll().
 */
#include "tutorial/TutorialFirstAnimation.h"

#include "Options.h"
#include "engine/display/Framework.h"
#include "engine/display/Juggler.h"
#include "engine/display/Quad.h"
#include "engine/display/Tween.h"
#include "engine/physics/Body.h"
#include "engine/tween/TweenManager.h"
#include "game/Objects/floor/FloorSkeletons.h"
#include "game/hero/WaterBoy.h"
#include "managers/PauseManager.h"
#include "storage/AssetsStorage.h"
#include "utils/ScreenMetrics.h"

namespace tristate {

namespace display = engine::display;

namespace {
constexpr const char* kSkeleton = "Tutorial";
constexpr const char* kAtlas = "Tutorial";
constexpr const char* kAnimation = "animation";
display::Juggler* clock() {
    auto* framework = display::Framework::current();
    return framework ? &framework->juggler() : nullptr;
}
}  // namespace

// The overlay's place on the display framework's clock.
class TutorialFirstAnimation::Ticker : public display::Animatable {
public:
    explicit Ticker(TutorialFirstAnimation* owner) : owner_(owner) {}
    void advanceTime(double seconds) override {
        if (owner_) owner_->advanceTime(seconds);
    }
    // Clearing owner_ retires the ticker: it reports itself finished and its ticks do nothing, so
    // the juggler may hold it longer than the overlay lives.
    bool finished() const override { return owner_ == nullptr; }
    TutorialFirstAnimation* owner_;
};

TutorialFirstAnimation::TutorialFirstAnimation() {
    // Returning here leaves the pictures, ticker and pause pair empty, which dispose() tests for,
    // and does not touch the state shared with the placed overlay.
    if (inst_) return;  // one at a time: this one stays empty
    inst_ = this;
    setTouchable(false);
    setAlpha(0);
    value_ = 0;
    // The flag is static and stays true after a final hide, so a new overlay must lower it or
    // show() would refuse.
    isDispose_ = false;
    const float W = float(ScreenMetrics::width()), H = float(ScreenMetrics::height());
    if (auto texture = AssetsStorage::getTextureFromAtlasOfManager("tutorial/gradient", kAtlas)) {
        bgImage_ = std::make_shared<display::Image>(texture);
        bgImage_->setTouchable(false);
        // The order matters: the even scale comes first, then the height is cut to 70 % and the
        // width stretched to the screen. A texture 200 high at scale 2 becomes 400, then 280; on a
        // display 960 high its top goes to 680, so its lower edge meets the bottom.
        bgImage_->setScale(float(ScreenMetrics::scale()));
        bgImage_->setHeight(bgImage_->height() * 0.7f);
        bgImage_->setWidth(W);
        bgImage_->setPosition(0, H - bgImage_->height());
        addChild(bgImage_);
    }
    if (AssetsStorage::manager) {
        auto data = AssetsStorage::getSkeletonData(kSkeleton, std::string(kAtlas));
        if (data && data->hasAnimation(kAnimation)) {
            skeleton_ = std::make_shared<HeldSkeletonDisplay>(kSkeleton, data, AssetsStorage::manager->getTextureAtlas(kAtlas));
            skeleton_->setTouchable(false);
            skeleton_->setScale(0.85f);
            skeleton_->setPosition(float(ScreenMetrics::halfW()), H + 70);
            skeleton_->state().setAnimation(0, kAnimation, true);
            if (auto* juggler = clock()) juggler->add(skeleton_);
            addChild(skeleton_);
        } else {
            // The lookup counted a reference that no display will take over, so it is given back
            // here.
            AssetsStorage::removeSkeletonJson(kSkeleton);
        }
    }
    ticker_ = std::make_shared<Ticker>(this);
    if (auto* juggler = clock()) juggler->add(ticker_);
    pause_ = EventCallback([this] {
        if (skeleton_) skeleton_->state().timeScale = 0;
    });
    resume_ = EventCallback([this] {
        if (skeleton_) skeleton_->state().timeScale = 1;
    });
    PauseManager::add(pause_, resume_);
}

TutorialFirstAnimation::~TutorialFirstAnimation() { dispose(); }

void TutorialFirstAnimation::fadeValue(double to, std::function<void()> then) {
    stopValueTweens();
    auto* juggler = clock();
    // The fade writes through inst_ rather than a captured object, so a step after the overlay is
    // gone changes value_ alone.
    auto apply = [](double v) {
        value_ = v;
        if (inst_) inst_->setAlpha(float(v));
    };
    if (!juggler) {
        // Without a juggler the value jumps to its target and the follow-up runs before this call
        // returns.
        apply(to);
        if (then) then();
        return;
    }
    auto tween = std::make_shared<display::Tween>(&value_, FADE_TIME);
    tween->animate([] { return value_; }, apply, to);
    if (then) tween->onComplete(std::move(then));
    juggler->add(tween);
}

void TutorialFirstAnimation::stopValueTweens() {
    // Fades are registered under the address of value_, so this finds them whichever instance they
    // were started for.
    if (auto* juggler = clock()) juggler->removeTweens(&value_);
}

void TutorialFirstAnimation::show() {
    // A fade-in already running is not restarted. During an ordinary fade-out the call takes over
    // from the current value, for example from 0.4 up to 1.
    if (isDispose_ || !inst_ || isToShow_ || inst_->isShow()) return;
    stopValueTweens();
    isToHide_ = false;
    isToShow_ = true;
    if (auto& skeleton = inst_->skeleton_) skeleton->state().setAnimation(0, kAnimation, true);
    fadeValue(1, [] { isToShow_ = false; });
}

void TutorialFirstAnimation::hide(std::function<void()> callback, bool withDispose) {
    // An ordinary hide needs the overlay fully shown, so at alpha 0.5 during a fade-in it is
    // ignored. withDispose skips all these tests and works from any state.
    if (!withDispose && (!inst_ || isDispose_ || isToHide_ || !inst_->isShow())) return;
    if (withDispose) isDispose_ = true;
    stopValueTweens();
    isToShow_ = false;
    isToHide_ = true;
    fadeValue(0, [callback = std::move(callback)] { completeHide(callback); });
}

void TutorialFirstAnimation::completeHide(std::function<void()> callback) {
    isToHide_ = false;
    // The next show is scheduled before the callback runs, so a callback that removes the overlay
    // also drops that request through dispose().
    autoStartShow(true);
    if (callback) callback();
}

void TutorialFirstAnimation::autoStartShow(bool withTrue) {
    // completeHide() passes true to skip this test; other callers get no delayed show while a fade
    // is running.
    if (!withTrue && (isToShow_ || isToHide_)) return;
    stopValueTweens();
    auto* juggler = clock();
    if (!juggler) return;
    showDelay_ = juggler->subscribeDelayCall([] { show(); }, SHOW_DELAY);
}

void TutorialFirstAnimation::advanceTime(double) {
    if (inst_ != this || isDispose_) return;
    const WaterBoy* droplet = Options::waterBoy;
    // A sensor at y 699 changes nothing; at 700 the final hide starts.
    if (!droplet || !droplet->ballSensor || droplet->ballSensor->position().y < DROP_Y) return;
    if (ticker_) ticker_->owner_ = nullptr;  // off the clock
    // This must stay the last statement: without a juggler hide() calls removeAll() at once, which
    // can release this object.
    hide([] { removeAll(); }, true);
}

void TutorialFirstAnimation::removeAll() {
    if (!inst_) return;
    // Holds the overlay while its parent lets go; otherwise the removal could destroy it and clear
    // inst_ before the dispose() call below.
    auto keep = inst_->weak_from_this().lock();
    inst_->removeFromParent(false);
    inst_->dispose();
}

void TutorialFirstAnimation::dispose() {
    if (isDisposed()) return;
    // Only the placed overlay clears the shared state; disposing an empty second one leaves the
    // running overlay alone.
    if (inst_ == this) {
        inst_ = nullptr;
        stopValueTweens();
        isToShow_ = isToHide_ = false;
        showDelay_.reset();
    }
    if (ticker_) {
        ticker_->owner_ = nullptr;
        if (auto* juggler = clock()) juggler->remove(ticker_.get());
        ticker_.reset();
    }
    if (pause_) PauseManager::remove(pause_, resume_);
    if (auto image = std::move(bgImage_)) image->removeFromParent(true);
    if (auto skeleton = std::move(skeleton_)) {
        engine::tween::TweenManager::shared().killTweensOf(static_cast<const engine::tween::PropertyTarget*>(skeleton.get()));
        if (auto* juggler = clock()) {
            juggler->removeTweens(skeleton.get());
            juggler->remove(skeleton.get());
        }
        skeleton->removeEventListeners();
        skeleton->state().clearAllListeners();
        skeleton->state().clearTracks();
        skeleton->removeFromParent(false);
        skeleton->dispose();  // gives back the one hold of "Tutorial"
    }
    display::Sprite::dispose();
}

void TutorialFirstAnimation::resetStatics() {
    // Forgets the instance without disposing it; its own dispose() still releases its pictures
    // later but then skips the shared state.
    inst_ = nullptr;
    isToShow_ = isToHide_ = isDispose_ = false;
    value_ = 0;
    showDelay_.reset();
}

}  // namespace tristate
