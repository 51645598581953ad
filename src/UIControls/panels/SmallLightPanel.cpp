/*
 * Shows a light count as text such as "3/10" with a picture at its left, and keeps it current by
 * listening to the game mode manager. The constructor subscribes and then calls update() once, so
 * the text is filled before the first event. The manager is held weakly, so the panel does not
 * prolong its life.
 */
#include "UIControls/panels/SmallLightPanel.h"

#include "UIControls/panels/PanelPictures.h"
#include "engine/display/Quad.h"
#include "engine/display/TextField.h"
#include "game/Game.h"
#include "managers/GameModeManager.h"

namespace tristate {

SmallLightPanel::SmallLightPanel() {
    text_ = std::make_shared<engine::display::TextField>(150.f, 70.f, "0", "Bomba", 38.f, 0xFFFFFF);
    text_->setPivot(75, 35);
    text_->setTouchable(false);
    addChild(text_);
    firefly_ = PanelPictures::centred("smallLight/blue_firefly/blue_firefly_001", "SomeAll");
    firefly_->setScale(0.5f);
    firefly_->setPivotX(firefly_->width() / firefly_->scaleX());  // right-centre, at the text's left edge
    firefly_->setX(text_->x() - 75);
    addChild(firefly_);
    if (const auto& modes = Game::gameModeManager()) {
        modes_ = modes;
        listener_ =
            modes->addEventListener(GameModeManager::CHANGE_CMALL_LIGHT_COUNT, [this](engine::display::Event&) { update(); });
    }
    update();
}

SmallLightPanel::~SmallLightPanel() { dispose(); }

void SmallLightPanel::update() {
    auto modes = modes_.lock();
    // Without a manager the text keeps its last value, which is the constructor's "0" if no update
    // got through.
    if (!modes || !text_) return;
    text_->setText(std::to_string(modes->smallLightCount()) + "/" + std::to_string(modes->smallLightMaxCount()));
}

void SmallLightPanel::dispose() {
    if (isDisposed()) return;
    // The listener captures this, so it has to be removed before the panel is gone.
    if (auto modes = modes_.lock(); modes && listener_) modes->removeEventListener(listener_);
    listener_ = 0;
    modes_.reset();
    if (text_) text_->removeFromParent(true);
    if (firefly_) firefly_->removeFromParent(true);
    text_.reset();
    firefly_.reset();
    engine::display::DisplayObjectContainer::dispose();
}

}  // namespace tristate
