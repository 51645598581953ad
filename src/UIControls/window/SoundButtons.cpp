/*
 * Turns taps on two buttons into saved volumes and redraws the buttons' overlays from what is
 * stored. No on/off state is kept here: each tap reads the settings model, writes 0 or 1 back and
 * rebuilds, so the pictures follow the model.
 */
#include "UIControls/window/SoundButtons.h"

#include "Options.h"
#include "UIControls/window/WindowArt.h"
#include "engine/runtime/Trace.h"
#include "models/SettingsModel.h"
#include "utils/ScreenMetrics.h"

namespace tristate {

namespace display = engine::display;

namespace {
constexpr const char* CROSS = "settings/music_off_cross";
constexpr const char* WAVES = "settings/sound_waves";

// Without a settings model both volumes read as 1, so the buttons look switched on.
double stored(bool music) {
    auto* settings = Options::settingsModel.get();
    if (!settings) return 1;
    return music ? settings->musicVolume() : settings->soundsVolume();
}
}  // namespace

SoundButtons::SoundButtons() {
    setName("SoundButtons");
    const float scale = static_cast<float>(ScreenMetrics::scale());
    soundButton = WindowArt::button("settings/sound", WindowArt::PANELS);
    // The pivot is in the button's own unscaled units, so the width is read before the scale is
    // set. The right edge then lies at the container's x = 0, and the button extends to the left.
    soundButton->setPivot(soundButton->width(), 0);
    soundButton->setScale(scale);
    musicButton = WindowArt::button("settings/music_on", WindowArt::PANELS);
    musicButton->setScale(scale);
    addChild(soundButton);
    addChild(musicButton);
    soundButton->addEventListener(display::events::kTriggered, [this](display::Event&) { onSound(); });
    musicButton->addEventListener(display::events::kTriggered, [this](display::Event&) { onMusic(); });
    rebuildSound();
    rebuildMusic();
}

// The old picture is removed first, so repeated rebuilds leave at most one overlay per button; a
// null texture just clears it. The picture ignores touches, so that a tap on it still counts for
// the button.
void SoundButtons::setOverlay(display::Button& button, display::ImagePtr& slot, const char* texture) {
    if (slot) slot->removeFromParent(true);
    slot.reset();
    if (!texture) return;
    slot = WindowArt::image(texture, WindowArt::PANELS);
    slot->setTouchable(false);
    button.overlay().addChild(slot);
}

void SoundButtons::rebuildSound() {
    const double v = stored(false);
    // The comparisons are exact: 0 gives the cross, 1 the waves, and 0.5 no overlay.
    setOverlay(*soundButton, soundOverlay_, v == 0 ? CROSS : v == 1 ? WAVES : nullptr);
}

void SoundButtons::rebuildMusic() { setOverlay(*musicButton, musicOverlay_, stored(true) == 0 ? CROSS : nullptr); }

void SoundButtons::onMusic() {
    // Any volume other than 0 counts as on: 0.4 goes to 0, and the next tap gives 1, not 0.4.
    const double volume = stored(true) == 0 ? 1 : 0;
    if (auto* settings = Options::settingsModel.get()) settings->saveMusicVolume(volume);
    engine::trace("soundToggle", {{"button", "music"}, {"music", volume}, {"sounds", stored(false)}});
    rebuildMusic();
}

// The sound volume alone decides the new value for both. With sound at 1 and music at 0, a tap
// sets both to 0 and the next sets both to 1, so the earlier music setting isn't kept. Both
// overlays are rebuilt because both volumes may have changed.
void SoundButtons::onSound() {
    const double volume = stored(false) == 0 ? 1 : 0;
    if (auto* settings = Options::settingsModel.get()) {
        settings->saveSoundsVolume(volume);
        settings->saveMusicVolume(volume);
    }
    engine::trace("soundToggle", {{"button", "sound"}, {"music", volume}, {"sounds", volume}});
    rebuildSound();
    rebuildMusic();
}

void SoundButtons::dispose() {
    if (isDisposed()) return;
    // The overlays sit inside the buttons, so they are removed before them.
    if (soundOverlay_) soundOverlay_->removeFromParent(true);
    if (musicOverlay_) musicOverlay_->removeFromParent(true);
    soundOverlay_.reset(), musicOverlay_.reset();
    // The buttons are public members and are null after this, so holders of the container must not
    // use them once it is disposed of.
    for (auto* b : {&soundButton, &musicButton}) {
        if (!*b) continue;
        (*b)->removeFromParent(true);
        b->reset();
    }
    display::Sprite::dispose();
}

}  // namespace tristate
