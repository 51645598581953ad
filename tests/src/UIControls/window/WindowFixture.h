#pragma once
// A bare display framework of 1024 x 640 with the screen metrics of the game, for the
// window classes without the rest of the game: hand-stepped clocks (the framework's and
// the tweening library's) and touches on the stage.
#include <memory>

#include "Main.h"
#include "engine/display/Framework.h"
#include "engine/display/TouchEvent.h"
#include "engine/runtime/Runtime.h"

namespace windowtest {

struct WindowFixture {
    WindowFixture()
        : runtime(engine::runtime::RuntimeConfig{}), framework([] { return engine::display::makeSprite(); }, 1024, 640) {
        framework.createRoot();
        root = std::static_pointer_cast<engine::display::Sprite>(framework.root());
        framework.start();
        tristate::Main::setDeviceViewPort(1024, 640);
        tristate::Main::setViewPort(tristate::Main::SMART_HEIGHT, 1024, 640);
    }
    // Both clocks by `seconds`, in steps of a 30th of a second.
    void advance(double seconds) {
        for (double left = seconds; left > 1e-9; left -= 1.0 / 30)
            tristate::Main::advanceClocks(std::min(left, 1.0 / 30) * 1000, framework, nullptr, nullptr);
    }
    void tap(float x, float y) {
        framework.stage().handleTouch(engine::display::TouchPhase::Began, x, y);
        framework.stage().handleTouch(engine::display::TouchPhase::Ended, x, y);
    }
    engine::runtime::Runtime runtime;
    engine::display::Framework framework;
    engine::display::SpritePtr root;
};

}  // namespace windowtest
