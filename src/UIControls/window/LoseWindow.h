#pragma once
// The window over a lost level: the skeletons "WindowLose" and "WindowLoseMouth" in the
// skin of the window's mode ("face_on" normal, "face_off" fireflies, else "default"),
// the level number, "YOU LOSE!" and, in the firefly mode, the rescued count (red), "/"
// and the total under a firefly. Home and replay sit on the bottom panel; a background
// tap replays. Each exit fades the window with the panel out (0.3 s home, 1 s replay)
// and runs its action; replay restarts the level in its running mode.
#include <memory>
#include <string>

#include "UIControls/window/BaseWindow.h"
#include "UIControls/window/WindowArt.h"

namespace tristate {

class LoseWindow : public BaseWindow {
public:
    explicit LoseWindow(std::string gameModeType);
    ~LoseWindow() override;
    void onHome();
    void onCloseWindow() override;
    void dispose() override;

    const std::string& gameModeType() const { return gameModeType_; }
    HeldSkeletonDisplay* skeleton() const { return skeleton_.get(); }
    HeldSkeletonDisplay* mouth() const { return skeletonMouth_.get(); }
    engine::display::TextField* levelTF() const { return levelTF_.get(); }
    engine::display::TextField* loseTF() const { return loseTF_.get(); }
    engine::display::TextField* leftNumTF() const { return leftNumTF_.get(); }
    engine::display::TextField* rightNumTF() const { return rightNumTF_.get(); }
    engine::display::TextField* centerTF() const { return centerTF_.get(); }
    engine::display::DisplayObject* smallLightImage() const { return smallLightImage_.get(); }

protected:
    void init() override;
    void showComplete() override;

private:
    void contentFade();
    void buttonListenerOn();
    void buttonListenerOff();
    void onReplay();

    WindowArt::SkeletonPtr skeleton_, skeletonMouth_;
    engine::display::TextFieldPtr levelTF_, loseTF_, leftNumTF_, centerTF_, rightNumTF_;
    engine::display::ImagePtr smallLightImage_;
    engine::display::ButtonPtr homeButton_, replayButton_;
    std::string gameModeType_;
};

}  // namespace tristate
