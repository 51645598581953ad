/*
 * Pins the head to the corner: its pivot is centred first, because the position leaves half the
 * measured size plus 5 px to each edge.
 */
#include "UIControls/menu/MenuHead.h"

#include "UIControls/menu/MenuScreen.h"
#include "utils/ScreenMetrics.h"

namespace tristate {

MenuHead::MenuHead() { setName("head"); }

void MenuHead::placeTopRight() {
    MenuScreen::centrePivot(*this);
    const auto b = bounds(this);
    setPosition(static_cast<float>(ScreenMetrics::width()) - b.width * 0.5f - 5, b.height * 0.5f + 5);
}

void MenuHead::speak(const std::string& line) {
    line_ = line;
    talkSound(line);
}

}  // namespace tristate
