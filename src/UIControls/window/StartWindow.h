#pragma once
// The level's start window (stand-in): opened by the level map's "clickLevel".
// play() opens the level; the back button fades it out and removes it.
#include <string>

#include "Main.h"
#include "Options.h"
#include "UIControls/window/StandInWindow.h"
#include "engine/display/Quad.h"
#include "engine/display/TouchEvent.h"

namespace tristate {

class StartWindow : public StandInWindow {
public:
    explicit StartWindow(std::string levelID) : StandInWindow("StartWindow"), levelID_(std::move(levelID)) {
        // The play button's place: a tap there plays, as the real window's button will.
        auto button = std::make_shared<engine::display::Quad>(160.f, 90.f, 0x3FA34D);
        button->setName("play");
        button->setPivot(80, 45);
        button->setPosition(static_cast<float>(Main::halfW()), static_cast<float>(Main::halfH() + 185));
        button->addEventListener(engine::display::events::kTouch, [this, p = button.get()](engine::display::Event& e) {
            if (static_cast<engine::display::TouchEvent&>(e).getTouch(*p, engine::display::TouchPhase::Ended)) play();
        });
        addChild(button);
    }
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
