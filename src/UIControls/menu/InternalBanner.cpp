/*
 * Builds one banner from a configuration record and opens a link when its play button is pressed.
 * Picture, frame and button are stacked in that order about the banner's own origin, so whoever
 * places the banner places its centre. The record is kept whole, and its links are read at the
 * moment of the press.
 */
#include "UIControls/menu/InternalBanner.h"

#include "Options.h"
#include "UIControls/menu/MenuLinks.h"
#include "UIControls/menu/MenuScreen.h"
#include "engine/runtime/Log.h"

namespace tristate {

namespace display = engine::display;

namespace {
// A record that is no object, a missing key and a value that is not a string all read as "", so a
// malformed record never throws here.
std::string field(const engine::formats::Value& record, const char* key) {
    if (!record.is_object() || !record.contains(key) || !record.at(key).is_string()) return {};
    return record.at(key).get<std::string>();
}
}  // namespace

InternalBanner::InternalBanner(engine::formats::Value record) : record_(std::move(record)) {
    auto picture = MenuScreen::picture(field(record_, "image"), "CrossPromoMenu");
    MenuScreen::centrePivot(*picture);
    addChild(picture);
    auto frame = MenuScreen::picture("frame_baner", "CrossPromoMenu");
    MenuScreen::centrePivot(*frame);
    // The frame lies over the picture, and would otherwise take the touches meant for what is
    // below it.
    frame->setTouchable(false);
    addChild(frame);
    play_ = MenuScreen::makePlayButton();
    MenuScreen::centrePivot(*play_);
    play_->setScale(0.45f);
    // The frame is centred on the origin, so its bottom edge is at half its height: a frame 400
    // high puts the button's centre at y 170.
    play_->setY(frame->height() / 2 - 30);
    play_->addEventListener(display::events::kTriggered, [this](display::Event&) { onPlay(); });
    addChild(play_);
}

// A record with only an "android" link still opens that link on iOS, and the reverse holds on
// Android.
std::string InternalBanner::linkForPlatform() const {
    const std::string ios = field(record_, "ios"), android = field(record_, "android");
    if (Options::isOnIOS()) return ios.empty() ? android : ios;
    if (Options::isOnAndroid()) return android.empty() ? ios : android;
    return {};
}

void InternalBanner::onPlay() {
    const std::string link = linkForPlatform();
    if (link.empty()) {
        engine::logLine("[InternalBanner] no link for this platform; nothing opens");
        return;
    }
    MenuLinks::openUrl(link, field(record_, "name"));
}

void InternalBanner::dispose() {
    play_.reset();
    display::Sprite::dispose();
}

}  // namespace tristate
