#pragma once
// The professor's head that the puzzle gallery and the fact page speak through:
// a talking head of their own (never the level's published one) at the screen's
// top-right corner. The screen that makes it is its only owner; disposing it
// stops a line that is still playing.
#include <string>

#include "UIControls/soundHead/SoundHeadUI.h"

namespace tristate {

class MenuHead : public SoundHeadUI {
public:
    MenuHead();
    // Places the head at the top-right corner, 5 px in.
    void placeTopRight();
    // Speaks the line (a newer one cuts the one before off) and remembers its name.
    void speak(const std::string& line);
    const std::string& line() const { return line_; }

private:
    std::string line_;
};

}  // namespace tristate
