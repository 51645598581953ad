#pragma once
// The sound and music toggles of the settings screen. The volumes live in the
// settings model: a tap stores the new master volume at once, which also sets
// the sound group's volume, so the change is heard at once and kept across runs.
// The sound toggle is the master switch (it sets sound and music alike), the
// music toggle switches the music alone.
//
// Layout, scaled by the UI scale: the sound button left of the origin (pivot at
// its top-right corner) and the music button right of it (pivot top-left), tops
// aligned. Each carries an overlay from the stored volumes: music: a cross at 0;
// sound: a cross at 0, the waves at 1, nothing for any other value.
#include "engine/display/Button.h"
#include "engine/display/DisplayObjectContainer.h"

namespace tristate {

class SettingsToggles : public engine::display::Sprite {
public:
    SettingsToggles();
    void onSoundTap();
    void onMusicTap();
    engine::display::Button* soundButton() const { return sound_.get(); }
    engine::display::Button* musicButton() const { return music_.get(); }
    // The overlay pictures' names now shown ("" for none).
    const std::string& soundOverlay() const { return soundOverlay_; }
    const std::string& musicOverlay() const { return musicOverlay_; }
    void dispose() override;

private:
    void refresh();
    engine::display::ButtonPtr sound_, music_;
    std::string soundOverlay_, musicOverlay_;
};

}  // namespace tristate
