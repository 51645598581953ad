#pragma once
// The base of the modal level windows (start, win, lose, pause, under-construction):
// a full-screen background, faded in over 0.5 s by show(), an optional close on a
// background tap once that fade has ended, the shared fade handle of the window's own
// content fades and exits, and the disposal.
//
// Construction has two phases, because the background and the content are built by
// the virtual init(): make<T>(args) constructs the window (whose constructor sets the
// background picture and makes the bottom panel) and then runs init() once.
//
// The background fade runs on the display framework's clock; the windows' content
// fades, delays and exits run on the tweening library through fadeTo()/delay(), which
// stop the fade before them. Every completion is guarded: a window disposed during a
// fade or a delay gets no callback afterwards, and a completion that disposes its own
// window (an exit whose action removes it) is the last thing that touches it.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/display/Button.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Quad.h"
#include "engine/display/Texture.h"
#include "engine/display/Tween.h"
#include "engine/skeletondisplay/SkeletonDisplay.h"
#include "engine/tween/TweenManager.h"

namespace tristate {

class BaseWindow : public engine::display::Sprite {
public:
    static constexpr float BASE_BUTTON_WIDTH_OFFSET = 16;
    static constexpr double BASE_Y_DURATION = 1.2;
    static constexpr double BG_FADE_TIME = 0.5;

    template <class T, class... A>
    static std::shared_ptr<T> make(A&&... args) {
        auto window = std::make_shared<T>(std::forward<A>(args)...);
        static_cast<BaseWindow&>(*window).initWindow();
        return window;
    }

    explicit BaseWindow(std::string name);
    ~BaseWindow() override;

    // Starts the entrance: the background fades in. The value is for windows that take one.
    virtual void show(const std::string& value = "");
    // The action of a background tap (nothing here).
    virtual void onCloseWindow() {}
    void dispose() override;

    const std::string& windowName() const { return name_; }
    // On a layer and not disposed (also when faded out): what the back key asks.
    bool isOpen() const { return parent() != nullptr && !isDisposed(); }
    bool closed() const { return isDisposed(); }
    bool needCloseBg() const { return needCloseBg_; }
    bool listensToBackground() const { return bgListener_ != 0; }
    bool buttonsListening() const { return !buttonListeners_.empty(); }
    engine::display::Image* bgShadow() const { return bgShadow_.get(); }
    const engine::tween::TweenHandle& showOtherTween() const { return showOtherTween_; }

protected:
    virtual void init();
    // The end of the background fade.
    virtual void showComplete();
    void initClose();
    virtual void onBgShadowTouch(engine::display::Event& event);
    void touchOff();
    void disposeTween();

    // One fade of the targets' alphaVisible, held in showOtherTween_ (the one before it is
    // stopped); `then` runs at its end while the window lives. A fade of the window itself
    // to 0 is an exit: from then on the entrance's fades in and delays are ignored, so an
    // exit started during the entrance (the back key) is never overridden by it.
    void fadeTo(const std::vector<engine::tween::PropertyTarget*>& targets, double alpha, double seconds,
                std::function<void()> then = {});
    // The same fade of the window together with the bottom panel (when one lives).
    void fadeWithPanel(double alpha, double seconds, std::function<void()> then = {});
    // "triggered" listeners of the window's buttons: attached once each, detached together.
    void listen(const engine::display::ButtonPtr& button, std::function<void()> onTriggered);
    void buttonsOff();
    // A bottom-panel button in a window's row: shown, at x, bobbing (1.2 s swings).
    static void placeButton(engine::display::Button& button, float x, double delay, bool isFirstDown = true);
    // A delay-only step held in showOtherTween_ (nothing once an exit has started).
    void delay(double seconds, std::function<void()> then);
    // Plays "appear" once on track 0 of a window skeleton: onStart runs when it starts (the
    // skeleton is then advanced by 0 and shown), onComplete when it ends (after which the
    // skeleton loops "idle"). Without the skeleton or its animation both run at once, so
    // the window's entrance goes on without its art.
    void playAppear(engine::skeletondisplay::SkeletonDisplay* skeleton, std::function<void()> onStart,
                    std::function<void()> onComplete = {});
    // Whether an exit fade has started.
    bool exiting() const { return exiting_; }
    // A callback that runs fn only while the window lives, keeping it alive meanwhile.
    std::function<void()> whileAlive(std::function<void()> fn);

    engine::display::TexturePtr bgShadowTexture_;
    bool isNewTexture_ = false;
    engine::display::ImagePtr bgShadow_;
    bool needCloseBg_ = false;
    engine::tween::TweenHandle showOtherTween_;

private:
    void initWindow();
    std::string name_;
    engine::display::ListenerId bgListener_ = 0;
    std::vector<std::pair<std::weak_ptr<engine::display::Button>, engine::display::ListenerId>> buttonListeners_;
    bool initialised_ = false;
    bool exiting_ = false;
};

}  // namespace tristate
