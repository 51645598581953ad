#pragma once
// The professor's head that the puzzle gallery and the fact page speak through:
// a picture at the screen's top-right corner and one voice line at a time in the
// sound group. The screen that makes it is its only owner; disposing it stops a
// line that is still playing.
#include <memory>
#include <string>

#include "engine/display/DisplayObjectContainer.h"

namespace engine::audio {
class SoundInstance;
}

namespace tristate {

class MenuHead : public engine::display::Sprite {
public:
    MenuHead();
    // Centres the pivot and places the head at the top-right corner, 5 px in.
    void placeTopRight();
    // Plays the line (a newer one cuts the one before off).
    void talkSound(const std::string& line);
    const std::string& line() const { return line_; }
    bool isTalk() const;
    void dispose() override;

private:
    std::shared_ptr<engine::audio::SoundInstance> voice_;
    std::string line_;
};

}  // namespace tristate
