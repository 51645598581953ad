#pragma once
// The science scene (stand-in): needs no asset group; shows its name and hides the overlay.
#include "page/StandInScreen.h"

namespace tristate {

class ScienceScene : public StandInScreen {
public:
    ScienceScene() : StandInScreen("ScienceScene") {}
    void open() { StandInScreen::open(); }
};

}  // namespace tristate
