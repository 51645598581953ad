/*
 * Turns taps into stored volumes and stored volumes into overlay pictures. Both tap handlers write
 * to the settings model and then call refresh(), which reads the values back, so the pictures
 * follow the model and no separate on/off state is kept here.
 */
#include "UIControls/menu/SettingsToggles.h"

#include "Options.h"
#include "UIControls/menu/MenuScreen.h"
#include "models/SettingsModel.h"
#include "utils/ScreenMetrics.h"

namespace tristate {

namespace display = engine::display;

namespace {
constexpr const char* CROSS = "settings/music_off_cross";
constexpr const char* WAVES = "settings/sound_waves";

void setOverlay(display::Button& button, const std::string& name) {
    // The old overlay goes first, so repeated refreshes do not stack pictures; an empty name thus
    // just clears it.
    button.overlay().removeChildren(0, -1, true);
    if (name.empty()) return;
    if (auto t = MenuScreen::texture(name, "Panels")) button.overlay().addChild(std::make_shared<display::Image>(t));
}
}  // namespace

SettingsToggles::SettingsToggles() {
    const float s = static_cast<float>(ScreenMetrics::scale());
    sound_ = MenuScreen::button("settings/sound", "Panels");
    // With the pivot on the right edge the button extends leftwards from x = 0, while the music
    // button extends rightwards, so they meet whatever their widths.
    sound_->setPivot(sound_->bounds(sound_.get()).right(), 0);
    sound_->setScale(s);
    sound_->addEventListener(display::events::kTriggered, [this](display::Event&) { onSoundTap(); });
    addChild(sound_);
    music_ = MenuScreen::button("settings/music_on", "Panels");
    music_->setScale(s);
    music_->addEventListener(display::events::kTriggered, [this](display::Event&) { onMusicTap(); });
    addChild(music_);
    refresh();
}

void SettingsToggles::refresh() {
    auto* settings = Options::settingsModel.get();
    if (!settings || !sound_ || !music_) return;
    const double soundV = settings->soundsVolume(), musicV = settings->musicVolume();
    // A stored 0.5 matches neither case and shows a bare button.
    soundOverlay_ = soundV == 0 ? CROSS : soundV == 1 ? WAVES : "";
    musicOverlay_ = musicV == 0 ? CROSS : "";
    setOverlay(*sound_, soundOverlay_);
    setOverlay(*music_, musicOverlay_);
}

void SettingsToggles::onSoundTap() {
    auto* settings = Options::settingsModel.get();
    if (!settings) return;
    // Any volume other than 0 counts as on: 0.5 goes to 0, and the next tap gives 1, not 0.5
    // again.
    const double next = settings->soundsVolume() == 0 ? 1 : 0;
    settings->saveSoundsVolume(next);
    // The music follows the master switch, so switching the sound back on also starts music that
    // had been turned off separately.
    settings->saveMusicVolume(next);
    refresh();
}

void SettingsToggles::onMusicTap() {
    auto* settings = Options::settingsModel.get();
    if (!settings) return;
    settings->saveMusicVolume(settings->musicVolume() == 0 ? 1 : 0);
    refresh();
}

void SettingsToggles::dispose() {
    sound_.reset(), music_.reset();
    display::Sprite::dispose();
}

}  // namespace tristate
