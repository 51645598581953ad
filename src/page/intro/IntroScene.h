#pragma once
// The intro scene (stand-in): shows its name, hides the overlay, and calls its
// end handler once, after DURATION seconds of the framework's clock or on skip().
#include <functional>

#include "engine/display/Framework.h"
#include "engine/display/Juggler.h"
#include "page/StandInScreen.h"

namespace tristate {

class IntroScene : public StandInScreen {
public:
    static constexpr double DURATION = 3.0;
    explicit IntroScene(std::function<void()> onEnd) : StandInScreen("IntroScene"), onEnd_(std::move(onEnd)) {}
    void open() { StandInScreen::open(); }
    void skip() { end(); }
    void dispose() override {
        if (timer_ && engine::display::Framework::current())
            engine::display::Framework::current()->juggler().remove(timer_.get());
        timer_.reset();
        onEnd_ = nullptr;
        StandInScreen::dispose();
    }

protected:
    void onBuilt() override {
        if (auto* fw = engine::display::Framework::current()) timer_ = fw->juggler().delayCall([this] { end(); }, DURATION);
    }

private:
    void end() {
        if (ended_) return;
        ended_ = true;
        auto fn = std::move(onEnd_);
        onEnd_ = nullptr;
        if (fn) fn();
    }
    std::function<void()> onEnd_;
    std::shared_ptr<engine::display::DelayedCall> timer_;
    bool ended_ = false;
};

}  // namespace tristate
