/*
 * Shows the configuration's banner records as a row that horizontal swipes move. The constructor
 * only records the type; start then asks for the atlas and creates the swipe recogniser, while
 * build makes the panel, the row and the back button. The two meet in list_, which the swipe
 * handlers test because either may come first. dispose silences the recogniser before it lets go
 * of the row.
 */
#include "UIControls/menu/CrossPromoMenu.h"

#include "Options.h"
#include "UIControls/menu/GestureSwipe.h"
#include "UIControls/menu/InternalBanner.h"
#include "UIControls/menu/SlidingRow.h"
#include "models/ConfigModel.h"
#include "storage/AssetsStorage.h"
#include "utils/ScreenMetrics.h"

namespace tristate {

namespace display = engine::display;

CrossPromoMenu::CrossPromoMenu(std::string type) : OneAtATime("CrossPromoMenu"), type_(std::move(type)) {
    if (isInstance()) logOpen("CrossPromoMenu");
}

void CrossPromoMenu::start() {
    if (!isInstance()) return;
    loadGroup(&AssetsStorage::initCrossPromoAsset, &AssetsStorage::disposeCrossPromoMenuAsset);
    // Loading may leave the screen disposed. A recogniser made after that would stay on the stage
    // until this object is destroyed, because a second dispose returns early.
    if (isDisposed()) return;
    swipe_ = std::make_shared<GestureSwipe>(GestureSwipe::menuDistance(), GestureSwipe::MENU_TIME_MS);
    // Swipes before the screen is built find no row and move nothing.
    swipe_->addEventListener(GestureSwipe::SWIPE_LEFT, [this](display::Event&) {
        if (list_) list_->showRight();
    });
    swipe_->addEventListener(GestureSwipe::SWIPE_RIGHT, [this](display::Event&) {
        if (list_) list_->showLeft();
    });
}

void CrossPromoMenu::build() {
    // One banner step across the screen, as in the puzzle gallery.
    const Panel panel = addPanel("background", "CrossPromoMenu", InternalBanner::WIDTH);
    list_ = std::make_shared<SlidingRow>();
    list_->setName("banners");
    list_->setPosition(panel.cx, panel.cy);
    panel.group->addChild(list_);
    std::vector<display::DisplayObjectPtr> banners;
    // Without a configuration, or when internalBanner is no array, the row is given an empty list
    // and the screen still opens.
    if (Options::configModel && Options::configModel->internalBanner.is_array())
        for (const auto& record : Options::configModel->internalBanner)
            banners.push_back(std::make_shared<InternalBanner>(record));
    list_->setItems(std::move(banners));
    back_ = addPanelButton("buttons/back", panel, 8, 0, [this] { close(); });
}

void CrossPromoMenu::dispose() {
    if (isDisposed()) return;
    // destroy takes the recogniser off the stage at once, even if something else still holds a
    // reference to it.
    if (swipe_) swipe_->destroy();
    swipe_.reset();
    list_.reset(), back_.reset();
    OneAtATime::dispose();
}

}  // namespace tristate
