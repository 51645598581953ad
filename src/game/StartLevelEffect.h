#pragma once
// The firefly level's start countdown: "3", "2", "1" and "GO!" grow and fade in the
// middle of the screen, one per second, in the root's effects layer; the completion
// runs at 3 s, as "GO!" starts to show. Everything runs on the framework clock and is
// taken off it by dispose (the loading overlay disposes the effects layer's children),
// so a level left during the countdown never sees its completion.
#include <functional>
#include <memory>
#include <vector>

#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Juggler.h"

namespace engine::display {
class Tween;
class TextField;
}  // namespace engine::display

namespace tristate {

class StartLevelEffect : public engine::display::Sprite {
public:
    static constexpr double TIME_ONE_TWEEN = 1;
    static constexpr double TIME_COMPLETE_TWEEN = 3;

    static std::shared_ptr<StartLevelEffect> getStartLevelEffect(std::function<void()> onComplete = nullptr, bool autoAdd = true,
                                                                 bool autoStart = true);
    void start321Go();
    void dispose() override;

private:
    void startText(const char* text, double delay);

    std::function<void()> onComplete_;
    std::vector<std::shared_ptr<engine::display::Tween>> tweens_;
    std::vector<std::shared_ptr<engine::display::TextField>> texts_;
    engine::runtime::Subscription delayCallForGo_;
};

}  // namespace tristate
