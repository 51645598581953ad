#pragma once
// The sound and music toggles of the pause window and the settings screen. The volumes
// live in the settings model, whose saves reach the sound groups at once: the music
// button switches the music between 0 and 1; the sound button is the master switch of
// sound and music together. Each button's overlay shows the stored state: a cross for a
// volume of 0, waves on the sound button for 1, nothing for any other value. Both lie
// at the container's origin, the sound button left of it, the music button right.
#include <memory>

#include "engine/display/Button.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Quad.h"

namespace tristate {

class SoundButtons : public engine::display::Sprite {
public:
    SoundButtons();
    void dispose() override;

    engine::display::ButtonPtr soundButton, musicButton;
    // The overlay picture of a button ("settings/music_off_cross", "settings/sound_waves"), or null.
    engine::display::Image* soundOverlay() const { return soundOverlay_.get(); }
    engine::display::Image* musicOverlay() const { return musicOverlay_.get(); }

private:
    void onSound();
    void onMusic();
    void rebuildSound();
    void rebuildMusic();
    static void setOverlay(engine::display::Button& button, engine::display::ImagePtr& slot, const char* texture);
    engine::display::ImagePtr soundOverlay_, musicOverlay_;
};

}  // namespace tristate
