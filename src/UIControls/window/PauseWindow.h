#pragma once
// The window over a paused level (Game::onMenuTap): the skeleton "Pause", the level
// title, how the level's star is earned in the running mode (three atoms = star, or
// the firefly count and a firefly = star) and the sound toggles; home, replay and
// resume on the bottom panel. show() flags the level as covered and pauses both sound
// groups. A background tap and the back key resume. Each exit plays the click, fades
// the window with the panel out (0.3 s home and resume, 1 s replay) and then: home
// leaves for the map, replay restarts the level in its running mode, resume restarts
// the level (its clock leaves the paused time out), removes this window and the panel,
// resumes both groups and clears the covered flag.
#include <memory>

#include "UIControls/window/BaseWindow.h"
#include "UIControls/window/SoundButtons.h"
#include "UIControls/window/WindowArt.h"
#include "UIControls/window/result/AtomsHOHView.h"

namespace tristate {

class PauseWindow : public BaseWindow {
public:
    PauseWindow();
    ~PauseWindow() override;
    void show(const std::string& value = "") override;
    void onResumeButtonTriggered();
    void onHome();
    void onCloseWindow() override { onResumeButtonTriggered(); }
    void dispose() override;

    SoundButtons* soundButtons() const { return soundButtons_.get(); }
    engine::display::Sprite* contentLayer() const { return content_.get(); }
    engine::display::TextField* levelTitle() const { return title_.get(); }
    // The star formula: the firefly count (firefly mode), the atoms or the firefly, "=", the star.
    engine::display::TextField* countText() const { return countText_.get(); }
    engine::display::DisplayObject* atomsView() const { return atoms_.get(); }
    engine::display::DisplayObject* fireflyPicture() const { return firefly_.get(); }
    engine::display::TextField* equalsText() const { return equalsText_.get(); }
    engine::display::DisplayObject* starPicture() const { return star_.get(); }

protected:
    void init() override;
    void showComplete() override;

private:
    void buttonListenerOn();
    void exitOff();
    void onReplay();

    WindowArt::SkeletonPtr skeleton_;
    engine::display::SpritePtr content_;
    engine::display::TextFieldPtr title_, countText_, equalsText_;
    std::shared_ptr<AtomsHOHView> atoms_;
    engine::display::ImagePtr firefly_, star_;
    std::shared_ptr<SoundButtons> soundButtons_;
    engine::display::ButtonPtr homeButton_, replayButton_, playButton_;
};

}  // namespace tristate
