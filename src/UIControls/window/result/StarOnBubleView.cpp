/*
 * Drives two skeletons, a bubble and a star, through an entrance and into resting loops. With
 * withShow_ set, showComplete starts the star's entrance and its completion callbacks carry the
 * star on into its loop, while onCompleteWindow settles only the bubble. Without it, showComplete
 * does nothing and onCompleteWindow settles both. Either skeleton may be null, so each use tests
 * for it.
 */
#include "UIControls/window/result/StarOnBubleView.h"

#include "engine/skeleton/AnimationState.h"

namespace tristate {

namespace {
constexpr const char* PREFIX = "seedMoleculasWindow/newWin";
}

StarOnBubleView::StarOnBubleView(bool withShow, bool isOn) : withShow_(withShow), isOn_(isOn) {
    setName("StarOnBubleView");
    skeletonBuble_ = WindowArt::skeleton("WindowWinBuble", WindowArt::SOME_ALL, PREFIX);
    if (skeletonBuble_) addChild(skeletonBuble_);
    skeletonStar_ = WindowArt::skeleton("WindowWinStar", WindowArt::SOME_ALL, PREFIX);
    if (skeletonStar_) {
        skeletonStar_->setTouchable(false);
        skeletonStar_->setScale(0.85f);
        skeletonStar_->setPosition(-34, -18);
        addChild(skeletonStar_);
    }
}

// The half speed is set on the whole animation state and once does not reset it, so a clip that
// once starts after a loop also plays at half speed.
void StarOnBubleView::loop(HeldSkeletonDisplay* skeleton, const char* animation) {
    if (!skeleton) return;
    skeleton->state().timeScale = 0.5f;
    skeleton->state().setAnimation(0, animation, true);
}

void StarOnBubleView::once(HeldSkeletonDisplay* skeleton, const char* animation) {
    if (skeleton) skeleton->state().setAnimation(0, animation, false);
}

void StarOnBubleView::showComplete() {
    if (!withShow_) return;
    if (skeletonBuble_) {
        skeletonBuble_->setVisible(true);
        once(skeletonBuble_.get(), "appear");
    }
    if (skeletonStar_) {
        skeletonStar_->setVisible(true);
        auto entry = skeletonStar_->state().setAnimation(0, "appear", false);
        if (entry) {
            HeldSkeletonDisplay* star = skeletonStar_.get();
            entry->onComplete = [this, star](engine::skeleton::TrackEntry&, const engine::skeleton::Event*) {
                // needShowStar is read when "appear" ends, not when it starts, so it can still be
                // set during the entrance. If true, the chain is "appear", "star_appear", then the
                // "idle_star" loop; otherwise "appear" leads straight to "idle".
                if (needShowStar) {
                    auto next = star->state().setAnimation(0, "star_appear", false);
                    if (next)
                        next->onComplete = [star](engine::skeleton::TrackEntry&, const engine::skeleton::Event*) {
                            loop(star, "idle_star");
                        };
                } else {
                    loop(star, "idle");
                }
            };
        }
    }
}

void StarOnBubleView::onCompleteWindow() {
    if (skeletonBuble_) {
        // The setup pose clears what the previous animation left on bones and slots that the next
        // loop may not key.
        skeletonBuble_->skeleton().setToSetupPose();
        loop(skeletonBuble_.get(), isOn_ ? "idle" : "disable");
    }
    // With withShow_ set the star is left alone, since restarting track 0 here would replace the
    // entrance and its callbacks.
    if (!withShow_ && skeletonStar_) {
        skeletonStar_->skeleton().setToSetupPose();
        if (isOn_) loop(skeletonStar_.get(), needShowStar ? "idle_star" : "idle");
        else loop(skeletonStar_.get(), needShowStar ? "disable_star" : "disable");
    }
}

void StarOnBubleView::onStartWindow() {
    for (auto* s : {skeletonBuble_.get(), skeletonStar_.get()}) {
        if (!s) continue;
        // A step of zero updates the skeleton before it becomes visible without using up animation
        // time.
        s->advanceTime(0);
        s->setVisible(true);
    }
}

void StarOnBubleView::setIsOn(bool on) {
    // An unchanged value returns early, so the running loops are not restarted from their first
    // frame.
    if (on == isOn_) return;
    isOn_ = on;
    onCompleteWindow();
}

void StarOnBubleView::dispose() {
    if (isDisposed()) return;
    WindowArt::removeSkeleton(skeletonStar_);
    WindowArt::removeSkeleton(skeletonBuble_);
    engine::display::Sprite::dispose();
}

}  // namespace tristate
