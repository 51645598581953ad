#pragma once
// The intro cutscene: four scenes played one after the other by five skeletal
// animations over a fixed background, the professor's voice and a skip button.
// Its end, natural (the state "dispose") or by the skip button, freezes every
// skeleton where it stands and runs the opener's callback exactly once.
//
// The opener loads the intro group (AssetsStorage::initIntroScreen) with the
// loading overlay up, adds the scene to the screen container, calls open()
// (which builds the scene and hides the overlay) and, in its callback, removes
// and disposes it and releases the group. Disposal stops the voice at once and
// releases each skeleton, and each hold of its skeleton name, once.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "UIControls/menu/MenuScreen.h"
#include "UIControls/menu/MenuStatics.h"

namespace engine::audio {
class SoundInstance;
}

namespace tristate {

class HeldSkeletonDisplay;

class IntroScene : public MenuScreen {
public:
    // The skip button's scale: the level map's button scale x 0.9.
    static constexpr float SKIP_SCALE = static_cast<float>(MenuStatics::buttonScale() * 0.9);
    static constexpr float DESIGN_HEIGHT = 1076;
    static constexpr int SKELETONS = 5;
    // Skeleton names and the atlases of their pictures.
    static constexpr std::array<const char*, SKELETONS> NAMES = {"Scene1_3_4_5", "Scene2", "Scene3_l2", "Scene4_l2_5_l3",
                                                                 "Scene5_l2"};
    static constexpr std::array<const char*, SKELETONS> ATLASES = {"Scene1_3_4_5", "Scene2", "Scene5_l2", "Scene4_l2_5_l3",
                                                                   "Scene5_l2"};
    static constexpr const char* EVENT_SCENE1_OFF = "skeleton Scene1_3_4 off";

    explicit IntroScene(std::function<void()> onIntroEnd = nullptr);
    ~IntroScene() override;
    // Second phase: builds the scene at once and starts "scene1".
    void open() { buildNow(); }

    void changeState(const std::string& state);
    void onSkipTap();
    // The skip button's action, also from code (tests, the replay's end).
    void skip() { onSkipTap(); }

    const std::string& state() const { return state_; }
    const std::string& nextState() const { return next_; }
    bool ended() const { return ended_; }
    HeldSkeletonDisplay* skeleton(int i) const { return skeletons_[static_cast<std::size_t>(i)].get(); }
    engine::display::Button* skipButton() const { return skip_.get(); }
    engine::audio::SoundInstance* voice() const { return voice_.get(); }
    void dispose() override;

protected:
    void build() override;

private:
    void hideAll();
    void show(int i, const char* animation);
    void onComplete();
    void end();

    std::function<void()> onIntroEnd_;
    std::string state_, next_;
    std::array<std::shared_ptr<HeldSkeletonDisplay>, SKELETONS> skeletons_{};
    std::array<int, SKELETONS> completeListener_{};
    int eventListener_ = -1;
    std::shared_ptr<engine::display::DisplayObject> background_;
    engine::display::ButtonPtr skip_;
    std::shared_ptr<engine::audio::SoundInstance> voice_;
    bool ended_ = false;
};

}  // namespace tristate
