#pragma once
// The level's start window (stand-in): opened by the level map's "clickLevel".
// play() opens the level; the back button fades it out and removes it.
#include <string>

#include "Options.h"
#include "UIControls/window/StandInWindow.h"

namespace tristate {

class StartWindow : public StandInWindow {
public:
    explicit StartWindow(std::string levelID) : StandInWindow("StartWindow"), levelID_(std::move(levelID)) {}
    ~StartWindow() override {
        if (Options::startWindow == this) Options::startWindow = nullptr;
    }
    void show() { traceOpen(); }
    // The level from this window: the map closed, both asset groups loaded.
    void play();
    void onBackButtonTriggered() { close(); }
    void close() {
        if (Options::startWindow == this) Options::startWindow = nullptr;
        closeWindow();
    }
    const std::string& levelID() const { return levelID_; }

private:
    std::string levelID_;
};

}  // namespace tristate
