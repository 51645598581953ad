/*
 * Takes the single static slot, builds the bar's picture and the buttons its type asks for, and on
 * disposal gives the slot back and takes the parts down. A button the type does not need stays
 * null, so its users must test the pointer.
 */
#include "UIControls/window/BottomPanel.h"

#include <stdexcept>

#include "Options.h"
#include "UIControls/window/WindowArt.h"
#include "constants/BottomPanelButtonsType.h"
#include "engine/tween/TweenManager.h"
#include "utils/ScreenMetrics.h"

namespace tristate {

namespace display = engine::display;

BottomPanel::BottomPanel(std::string type) {
    // Checked before the slot is taken: a throwing second construction leaves the first panel in
    // place.
    if (inst_) throw std::logic_error("BottomPanel is init");
    inst_ = this;
    type_ = std::move(type);
    setVisible(false);
    if (Options::noNeedUI) setAlpha(0);
    bgImg_ = WindowArt::image("panel_2", WindowArt::PANELS);
    bgImg_->setPivot(bgImg_->width() * 0.5f, bgImg_->height());
    bgImg_->setTouchable(false);
    addChild(bgImg_);
    // With the pivot on the bottom edge the art spans y from -height to 0, so a picture 120 high
    // puts the buttons at y = -120.
    const float top = -bgImg_->height();
    auto make = [&](bool needed, const char* texture) -> display::ButtonPtr {
        if (!needed) return nullptr;
        auto button = WindowArt::button(texture, WindowArt::PANELS);
        button->setVisible(false);
        button->setScale(static_cast<float>(ScreenMetrics::scale()));
        WindowArt::centrePivot(*button);
        button->setPosition(0, top);
        addChild(button);
        return button;
    };
    using B = BottomPanelButtonsType;
    starButton = make(B::needStarButton(type_), "buttons/star");
    homeButton = make(B::needHomeButton(type_), "buttons/main_menu");
    replayButton = make(B::needReplayButton(type_), "buttons/refresh");
    nextButton = make(B::needNextButton(type_), "buttons/next");
    playButton = make(B::needPlayButton(type_), "buttons/play");
}

BottomPanel::~BottomPanel() {
    // The test keeps a panel destroyed late from clearing a slot that a newer one has taken since.
    if (inst_ == this) inst_ = nullptr;
}

void BottomPanel::dispose() {
    if (isDisposed()) return;
    if (inst_ == this) inst_ = nullptr;
    auto& tweens = engine::tween::TweenManager::shared();
    for (auto* button : {&starButton, &homeButton, &replayButton, &nextButton, &playButton}) {
        if (!*button) continue;
        // Tweens are stopped by target pointer, so this comes while the button still exists.
        tweens.killTweensOf(static_cast<const engine::tween::PropertyTarget*>(button->get()));
        (*button)->removeFromParent(true);
        button->reset();
    }
    tweens.killTweensOf(static_cast<const engine::tween::PropertyTarget*>(this));
    if (bgImg_) bgImg_->removeFromParent(true);
    bgImg_.reset();
    engine::display::Sprite::dispose();
}

}  // namespace tristate
