/*
 * Lays out the settings screen and wires its buttons. The constructor reports the opening, start()
 * asks for the asset group and build() makes the picture, the toggles and the buttons. The toggles
 * act on the stored volumes by themselves, so this class only handles leaving the screen and going
 * on to the about screen.
 */
#include "UIControls/menu/SettingsMenu.h"

#include "Options.h"
#include "UIControls/menu/AboutUsMenu.h"
#include "UIControls/menu/SettingsToggles.h"
#include "engine/display/Painter.h"
#include "engine/runtime/Log.h"
#include "managers/ScreenNavigation.h"
#include "models/ProgressModel.h"
#include "statistic/AnalyticsManager.h"
#include "storage/AssetsStorage.h"
#include "utils/ScreenMetrics.h"

namespace tristate {

namespace display = engine::display;

SettingsMenu::SettingsMenu() : OneAtATime("SettingsMenu") {
    // An object that is not the accepted instance stops here, so it logs nothing and sends no
    // event; start() makes the same check and loads nothing for it.
    if (!isInstance()) return;
    engine::logLine("[SettingsMenu] Init");
    // The settings screen sends the stored level text as it stands.
    AnalyticsManager::logEvent(
        "open", {{"page", "SettingsMenu"},
                 {"level", Options::progressModel ? Options::progressModel->currentLevel() : std::string("firstRun")}});
}

void SettingsMenu::start() {
    if (isInstance()) loadGroup(&AssetsStorage::initSettingsMenuAsset, &AssetsStorage::disposeSettingsMenuAsset);
}

void SettingsMenu::build() {
    const float w = static_cast<float>(ScreenMetrics::width()), h = static_cast<float>(ScreenMetrics::height());
    auto bg = picture("background", "SettingsMenu");
    bg->setBlendMode(display::BlendMode::None);
    bg->setTouchable(true);
    // A picture without a height falls back to the screen's, giving k = 1 instead of a division by
    // zero.
    const float bgH = bg->height() > 0 ? bg->height() : h;
    // The background is fitted by height alone: a picture 1280 high on a screen 640 high gives k =
    // 0.5, whatever the screen's width.
    const float k = h / bgH;
    centrePivot(*bg);
    bg->setScale(k);
    bg->setPosition(w * 0.5f, h * 0.5f);
    addChild(bg);

    back_ = button("buttons/back", "Panels");
    back_->setScale(k);
    back_->setPosition(8 * k, 0);
    back_->addEventListener(display::events::kTriggered, [this](display::Event&) { close(); });

    auto column = display::makeSprite();
    column->setName("column");
    toggles_ = std::make_shared<SettingsToggles>();
    column->addChild(toggles_);
    const float ui = static_cast<float>(ScreenMetrics::scale());
    about_ = button("buttons/empty_button", "Panels");
    about_->setText("About game");
    about_->setFontName("BoomBoom");
    about_->setFontSize(-1);
    about_->setFontColor(0xFFFFFF);
    // The pivot is measured in the button's own coordinates, so the later scale does not disturb
    // it; the button ends up centred on the column's x = 0, where the two toggles meet.
    about_->setPivot(about_->bounds(about_.get()).width * 0.5f, 0);
    about_->setScale(ui);
    // Measured in the column's space, so the toggles' own scale is already counted.
    about_->setY(toggles_->bounds(column.get()).bottom());
    about_->addEventListener(display::events::kTriggered, [this](display::Event&) { onAbout(); });
    column->addChild(about_);
    // Built but not shown: the cup and achievements buttons have no action.
    cup_ = button("settings/cup", "Panels");
    cup_->setScale(ui);
    achievements_ = button("settings/achievements", "Panels");
    achievements_->setScale(ui);
    // Centres the column vertically: on a screen 640 high, a column of 200 starts at y = 220.
    column->setPosition(static_cast<float>(ScreenMetrics::halfW()) + 5, (h - column->bounds(column.get()).height) * 0.5f);
    addChild(column);
    // Added last so that the button lies above the background, which takes touches.
    addChild(back_);
}

void SettingsMenu::onAbout() {
    if (isDisposed() || !ScreenNavigation::windows) return;
    ScreenNavigation::windows->addChild(AboutUsMenu::open());
}

void SettingsMenu::dispose() {
    if (isDisposed()) return;
    // These two were never added to a display parent, so they are disposed by hand.
    if (cup_) cup_->dispose();
    if (achievements_) achievements_->dispose();
    cup_.reset(), achievements_.reset(), toggles_.reset(), about_.reset(), back_.reset();
    OneAtATime::dispose();
}

}  // namespace tristate
