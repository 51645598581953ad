#pragma once
// The level's win, lose and pause windows (stand-ins), each in its slot of Options.
#include "Options.h"
#include "UIControls/window/StandInWindow.h"

namespace tristate {

class WinWindow : public StandInWindow {
public:
    WinWindow() : StandInWindow("WinWindow") {}
    ~WinWindow() override {
        if (Options::winWindow == this) Options::winWindow = nullptr;
    }
    // Back to the level map.
    void onHome();
};

class LoseWindow : public StandInWindow {
public:
    LoseWindow() : StandInWindow("LoseWindow") {}
    ~LoseWindow() override {
        if (Options::loseWindow == this) Options::loseWindow = nullptr;
    }
    // Back to the level map.
    void onHome();
};

class PauseWindow : public StandInWindow {
public:
    PauseWindow() : StandInWindow("PauseWindow") {}
    ~PauseWindow() override {
        if (Options::pauseWindow == this) Options::pauseWindow = nullptr;
    }
    // The level resumes.
    void onResumeButtonTriggered();
    // Leaves the level for the map (the attempt counts as lost).
    void onHome();
};

}  // namespace tristate
