#pragma once
// The bar across the top of a running level: the pause button at the top left,
// the level clock beside it, the mode's counter in the middle (the atom slots
// in the normal mode, the firefly count in the firefly mode), the puzzle-piece
// counter beside it when the level offers pieces, the hint button (shown only in
// levels with hints) and the professor's talking head in the top-right corner,
// published as Options::soundHeadUI. One panel at a time (TopPanel::inst()).
//
// The hint button pulses from 5 s to 7 s after showHintButton, on the display
// framework's clock (not held back by the level's pause); the panel's disposal
// cancels whatever of it is still pending.
#include <memory>
#include <vector>

#include "engine/display/DisplayObjectContainer.h"
#include "engine/runtime/Subscription.h"

namespace engine::display {
class Button;
class Image;
class TextField;
}  // namespace engine::display

namespace tristate {

class AtomsPanel;
class SmallLightPanel;
class PuzzlePanel;
class SoundHeadUI;

class TopPanel : public engine::display::Sprite {
public:
    static constexpr double PULSE_STEP = 0.3;
    static constexpr double PULSE_START = 5;
    static constexpr double PULSE_END = 7;

    // Throws std::logic_error("TopPanel is init") while another panel exists.
    TopPanel();
    ~TopPanel() override;
    static TopPanel* inst() { return inst_; }

    void showHintButton();
    void hideHintButton();
    // The whole panel invisible (the level's end).
    void hide();
    // The slide used around the chapter intro window: every item but the head and the
    // puzzle counter moves up out of view, and back to its start height in 0.35 s.
    void hideWithoutHead();
    void showWithoutHead();

    engine::display::Button* pauseButton() const { return pauseButton_.get(); }
    engine::display::Button* hintButton() const { return hintButton_.get(); }
    const std::shared_ptr<engine::display::TextField>& timeText() const { return timeText_; }
    engine::display::Image* background() const { return bg_.get(); }
    SoundHeadUI* head() const { return head_.get(); }
    AtomsPanel* atomsPanel() const { return atomsPanel_.get(); }
    SmallLightPanel* smallLightPanel() const { return smallLightPanel_.get(); }
    PuzzlePanel* puzzlePanel() const { return puzzlePanel_.get(); }
    // The mode's counter (atoms or fireflies), or null in another mode.
    engine::display::DisplayObject* modeCounter() const;
    bool pulsing() const;

    void dispose() override;
    static void resetStatics() { inst_ = nullptr; }

private:
    class Pulse;
    void pulseFrame();
    void startPulse();
    void stopPulse();
    void fitCounters(float barHeight);
    std::vector<engine::display::DisplayObject*> slidingItems() const;

    std::shared_ptr<engine::display::Image> bg_;
    std::shared_ptr<SoundHeadUI> head_;
    std::shared_ptr<engine::display::Button> pauseButton_, hintButton_;
    std::shared_ptr<engine::display::TextField> timeText_;
    std::shared_ptr<AtomsPanel> atomsPanel_;
    std::shared_ptr<SmallLightPanel> smallLightPanel_;
    std::shared_ptr<PuzzlePanel> puzzlePanel_;
    std::vector<float> startHeights_;
    std::shared_ptr<Pulse> pulse_;
    engine::runtime::Subscription pulseOn_, pulseOff_;
    double t_ = 10000;
    bool hintShown_ = false;
    inline static TopPanel* inst_ = nullptr;
};

}  // namespace tristate
