#pragma once
// The professor's talking head: a small animated head that speaks voice lines.
// While a line plays the head runs "talking" and the level music is lowered to
// 0.2 of its base volume; when the line ends by itself the head returns to
// "idle" and the music comes back up. A newer line cuts the current one off
// (the music stays lowered). The level's head belongs to the top panel and is
// published as Options::soundHeadUI; other screens make private heads.
//
// A line whose name has no volume entry is refused before anything changes: no
// sound plays, the music is not lowered and the head keeps its state (a line
// already playing goes on).
#include <memory>
#include <string>

#include "engine/display/DisplayObjectContainer.h"
#include "events/EventCallback.h"

namespace engine::audio {
class SoundInstance;
}
namespace engine::display {
class Image;
}

namespace tristate {

class HeldSkeletonDisplay;
class SoundHeadManager;

class SoundHeadUI : public engine::display::Sprite {
public:
    // The scale of the background picture and of the skeleton.
    static constexpr float SCALE = 0.35f;
    static constexpr float MIX = 0.1f;

    SoundHeadUI();
    ~SoundHeadUI() override;

    // Speaks the voice line of that sound name; returns the playing instance,
    // or null when the line was refused (no volume entry, no sound group) or
    // ended at once.
    std::shared_ptr<engine::audio::SoundInstance> talkSound(const std::string& talkID);
    // "idle" plays the idle animation; any other text plays "talking".
    void changeState(const std::string& stateType = "");
    // Registers the head's pause pair with the level's pause registry (the level's own head only).
    void initPause();

    bool isTalk() const { return isTalk_; }
    void setIsTalk(bool value) { isTalk_ = value; }
    const std::string& nowState() const { return nowState_; }
    const std::string& nextState() const { return nextState_; }
    // The skeleton, or null when its data is missing from the pack.
    HeldSkeletonDisplay* skeleton() const { return skeleton_.get(); }
    SoundHeadManager* soundHeadManager() const { return soundHeadManager_.get(); }

    void dispose() override;

private:
    void onLineComplete();
    void forgetLine();

    std::shared_ptr<engine::display::Image> background_;
    std::shared_ptr<HeldSkeletonDisplay> skeleton_;
    std::unique_ptr<SoundHeadManager> soundHeadManager_;
    std::shared_ptr<engine::audio::SoundInstance> line_;
    std::string nowState_, nextState_;
    bool isTalk_ = false;
    bool pauseRegistered_ = false;
    bool disposed_ = false;
    EventCallback pause_, resume_;
};

}  // namespace tristate
