/*
 * Lays out the title screen and turns its taps into either a CLICK_MAP event or a child screen.
 * open requests the assets, and build starts the music, composes the art in its own pixel space,
 * then fits that group to the screen as a whole. The buttons are added after the art, outside its
 * group, so they draw above it and take their own scales. dispose stops the music first and drops
 * the references before the base class finishes.
 */
#include "UIControls/menu/GlobalMenu.h"

#include "UIControls/menu/CrossPromoMenu.h"
#include "UIControls/menu/SettingsMenu.h"
#include "engine/audio/SoundGroup.h"
#include "engine/audio/SoundInstance.h"
#include "engine/display/Painter.h"
#include "engine/display/TouchEvent.h"
#include "engine/runtime/Log.h"
#include "game/hero/HeroInMenu.h"
#include "managers/VolumeManager.h"
#include "storage/AssetsStorage.h"
#include "utils/ScreenMetrics.h"

namespace tristate {

namespace display = engine::display;

namespace {
constexpr const char* ATLAS = "GlobalMenu";
}

GlobalMenu::GlobalMenu() : MenuScreen("GlobalMenu") {
    engine::logLine("[GlobalMenu] Init");
    logOpen("GlobalMenu");
}

void GlobalMenu::open() { loadGroup(&AssetsStorage::initGlobalMenuAsset, &AssetsStorage::disposeGlobalMenuAsset); }

void GlobalMenu::build() {
    if (auto* music = AssetsStorage::musicManager) {
        music_ = music->playLoop("InMenu", 0);
        // The loop starts at volume 0 and rises to the stored "InMenu" volume over 1500 ms.
        // playLoop may give no instance, and the screen then stays silent.
        if (music_) music_->fadeFrom(0, static_cast<float>(VolumeManager::getVolume("InMenu")), 1500, false);
    }

    art_ = display::makeSprite();
    art_->setName("art");
    auto bg = picture("background", ATLAS);
    bg->setBlendMode(display::BlendMode::None);
    art_->addChild(bg);
    auto logo = picture("logo_ng", ATLAS);
    logo->setScale(0.6f);
    logo->setPosition(750, 110);
    art_->addChild(logo);
    hero_ = std::make_shared<HeroInMenu>();
    hero_->setScale(1.6f);
    hero_->setPosition(895, 170);
    hero_->setScaleGlowImage(hero_->scaleGlowImage() * 0.85);
    if (auto* glow = hero_->glowImage()) glow->setY(glow->y() - 7);
    hero_->addEventListener(display::events::kTouch, [this](display::Event& e) {
        auto& te = static_cast<display::TouchEvent&>(e);
        // Only the end of a touch counts as a tap. hero_ is tested because dispose clears it while
        // the droplet may still deliver an event.
        if (hero_ && te.getTouch(*hero_, display::TouchPhase::Ended)) dispatchEventWith(CLICK_MAP);
    });
    art_->addChild(hero_);
    auto proff = picture("proff_ng", ATLAS);
    proff->setPosition(190, 120);
    art_->addChild(proff);

    const float w = static_cast<float>(ScreenMetrics::width()), h = static_cast<float>(ScreenMetrics::height());
    // Measured in the group's own space while its scale is still 1 and before coverScreen enlarges
    // the background; measuring later would feed that growth back into the scale.
    const auto artBounds = art_->bounds(art_.get());
    const float cx = artBounds.x + artBounds.width * 0.5f, cy = artBounds.y + artBounds.height * 0.5f;
    // The art fills the screen's height, unless its figures (logo, droplet, professor) would
    // then leave the sides, as on a portrait screen: there they fit the width, and the
    // background grows about its centre so it still covers the screen.
    const float byHeight = artBounds.height > 0 ? h / artBounds.height : 1.f;
    // For a screen 768 high and art 1536 high, byHeight is 0.5. The background is passed to
    // reachAbout apart from the figures, since it may run past the sides and they may not.
    const float s = fitAcross(byHeight, reachAbout(*art_, cx, bg.get()), w * 0.5f - SIDE_MARGIN);
    globalMenuScale_ = s;
    art_->setScale(s);
    // Pivot at the art's middle and position at the screen's middle keep the art centred whatever
    // s turns out to be.
    art_->setPivot(cx, cy);
    art_->setPosition(static_cast<float>(ScreenMetrics::halfW()), static_cast<float>(ScreenMetrics::halfH()));
    coverScreen(*bg, s);
    addChild(art_);

    const float ui = static_cast<float>(ScreenMetrics::scale());
    play_ = makePlayButton();
    centrePivot(*play_);
    play_->setScale(ui * 0.65f);
    // With halfH at 500 the button's centre lies at y 775, in the lower part of the screen.
    play_->setPosition(static_cast<float>(ScreenMetrics::halfW()), static_cast<float>(1.55 * ScreenMetrics::halfH()));
    play_->addEventListener(display::events::kTriggered, [this](display::Event&) { dispatchEventWith(CLICK_MAP); });
    addChild(play_);

    settings_ = button("buttons/settings", "Panels");
    // The pivot sits on the right edge, so scaling grows the button leftwards and its gap of 10
    // pixels to the screen's edge stays the same.
    settings_->setPivot(settings_->bounds(settings_.get()).right(), 0);
    settings_->setScale(ui);
    settings_->setPosition(static_cast<float>(ScreenMetrics::width()) - 10, 10);
    settings_->addEventListener(display::events::kTriggered, [this](display::Event&) { onSettings(); });
    addChild(settings_);

    more_ = button("buttons/playstore", "Panels");
    // This button takes the art's scale s, not ui, so it shrinks with the art when the figures
    // have to fit a narrow screen. Its x offset of 8 is scaled along with it.
    more_->setScale(s);
    more_->setPosition(8 * s, 0);
    more_->addEventListener(display::events::kTriggered, [this](display::Event&) { onMoreGames(); });
    addChild(more_);
}

void GlobalMenu::onSettings() {
    if (isDisposed()) return;
    addChild(SettingsMenu::open());
}

void GlobalMenu::onMoreGames() {
    if (isDisposed()) return;
    addChild(CrossPromoMenu::open("copperkettle"));
}

void GlobalMenu::dispose() {
    if (isDisposed()) return;
    // The screen owns its music loop, so the loop is stopped here; dropping the reference alone is
    // not relied on to silence it.
    if (music_) {
        music_->stop();
        music_.reset();
    }
    hero_.reset();
    art_.reset();
    play_.reset(), settings_.reset(), more_.reset();
    MenuScreen::dispose();
}

}  // namespace tristate
