/*
 * Shows the rate-us dialog and runs a callback when the player leaves it. The back button, a touch
 * ended on the backdrop and the approve button all lead to onBack(), which runs the callback and
 * then closes. Before that, onOk() saves that no further rating is needed and, with star 3 lit,
 * opens the store link.
 */
#include "UIControls/menu/RateUsMenu.h"

#include <algorithm>

#include "Options.h"
#include "UIControls/menu/MenuLinks.h"
#include "UIControls/menu/RateStarsUI.h"
#include "engine/display/TouchEvent.h"
#include "engine/runtime/Log.h"
#include "managers/LocalizationManager.h"
#include "models/SettingsModel.h"
#include "utils/ScreenMetrics.h"

namespace tristate {

namespace display = engine::display;

RateUsMenu::RateUsMenu(Callback callback) : OneAtATime("RateUsMenu") {
    if (!isInstance()) return;
    engine::logLine("[RateUsMenu] Init");
    callback_ = std::move(callback);
    logOpen("RateUsMenu");
}

void RateUsMenu::build() {
    const float hw = static_cast<float>(ScreenMetrics::halfW()), hh = static_cast<float>(ScreenMetrics::halfH());
    backdrop_ = shade();
    backdrop_->addEventListener(display::events::kTouch, [this](display::Event& e) {
        auto& te = static_cast<display::TouchEvent&>(e);
        // The dialog goes when the touch ends, not when it begins. The pointer is tested because
        // dispose() empties it.
        if (backdrop_ && te.getTouch(*backdrop_, display::TouchPhase::Ended)) onBack();
    });
    addChild(backdrop_);
    auto panel = picture("rate_US_BG", "Panels");
    // The panel takes 0.8 of the screen's height, at most PANEL_WIDTH_SHARE of its width (a
    // portrait screen).
    const float s =
        std::min(static_cast<float>(ScreenMetrics::height()) / (panel->height() > 0 ? panel->height() : 400.f) * 0.8f,
                 static_cast<float>(ScreenMetrics::width()) / (panel->width() > 0 ? panel->width() : 400.f) * PANEL_WIDTH_SHARE);
    // One scale for the pieces placed here keeps their proportions. A screen 600 high and a panel
    // 400 high give 600 / 400 * 0.8 = 1.2, unless the width allows less.
    auto place = [s](display::DisplayObject& o, float x, float y) {
        centrePivot(o);
        o.setScale(s);
        o.setPosition(x, y);
    };
    place(*panel, hw, hh + 45);
    addChild(panel);
    auto tray = picture("stras_BG", "Panels");
    tray->setTouchable(false);
    place(*tray, hw - 6, hh + 39);
    addChild(tray);
    auto drop = picture("drop_png", "Panels");
    // 140 from the top of the landscape screen, on the panel's top edge, and with it.
    place(*drop, hw - 20, hh - DROP_ABOVE_CENTRE);
    addChild(drop);
    auto title =
        text(500, 70, Options::localization ? Options::localization->getText("rate_us_title") : "rate_us_title", "Bomba", 60);
    title->setName("title");
    title->setBold(true);
    // Half of the 500 by 70 field, so the title is centred on its position.
    title->setPivot(250, 35);
    title->setPosition(hw, hh - 50);
    addChild(title);
    back_ = button("buttons/back", "Panels");
    back_->setScale(static_cast<float>(ScreenMetrics::scale()));
    back_->setPosition(10, 0);
    back_->addEventListener(display::events::kTriggered, [this](display::Event&) { onBack(); });
    addChild(back_);
    ok_ = button("buttons/approve", "Panels");
    ok_->setScale(s);
    ok_->setPosition(hw + 50, hh + 130);
    ok_->addEventListener(display::events::kTriggered, [this](display::Event&) { onOk(); });
    addChild(ok_);
    stars_ = std::make_shared<RateStarsUI>();
    centrePivot(*stars_);
    stars_->setScale(s * 0.665f);
    stars_->setPosition(hw - 8, hh + 43);
    addChild(stars_);
}

void RateUsMenu::onBack() {
    if (isDisposed()) return;
    // Holds the dialog while the callback runs, since that may release it and close() is still to
    // come.
    auto keep = self();
    // Emptied before the call, so a callback that leads back here finds nothing to run a second
    // time.
    auto callback = std::move(callback_);
    callback_ = nullptr;
    if (callback) callback();
    close();
}

void RateUsMenu::onOk() {
    if (isDisposed()) return;
    // Saved for any number of stars, and before onBack(), so that the callback already meets the
    // new setting.
    if (Options::settingsModel) Options::settingsModel->saveIsNeedRateUs(false);
    if (stars_ && stars_->isAllStar()) MenuLinks::open(MenuLinks::storeKeyForPlatform());
    onBack();
}

void RateUsMenu::dispose() {
    if (isDisposed()) return;
    // A dialog disposed by a way other than onBack() drops its callback without running it.
    callback_ = nullptr;
    stars_.reset(), back_.reset(), ok_.reset(), backdrop_.reset();
    OneAtATime::dispose();
}

}  // namespace tristate
