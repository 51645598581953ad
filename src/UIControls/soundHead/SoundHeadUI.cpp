/*
 * Draws an animated head and plays voice lines through it, keeping three things in step: the
 * animation, the background music's volume and the current line. talkSound() lowers the music and
 * starts the line, and the line's completion listener undoes both. The animation loops by itself,
 * as each completion plays nextState_ again. The picture and the skeleton are both optional, and
 * the sound logic runs without them. Callbacks capture this, so dispose() detaches them before the
 * parts go.
 */
#include "UIControls/soundHead/SoundHeadUI.h"

#include "Options.h"
#include "UIControls/soundHead/SoundHeadManager.h"
#include "constants/SoundHeadType.h"
#include "engine/audio/SoundGroup.h"
#include "engine/display/Framework.h"
#include "engine/display/Quad.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Trace.h"
#include "engine/tween/TweenManager.h"
#include "game/Game.h"
#include "game/Objects/floor/FloorSkeletons.h"
#include "managers/PauseManager.h"
#include "managers/VolumeManager.h"
#include "storage/AssetsStorage.h"

namespace tristate {

namespace {
constexpr const char* kSkeleton = "SoundHead";
constexpr const char* kAtlas = "SoundHead";
}  // namespace

SoundHeadUI::SoundHeadUI() {
    if (auto texture = AssetsStorage::getTextureFromAtlasOfManager("images/head_back", kAtlas)) {
        background_ = std::make_shared<engine::display::Image>(texture);
        // The head's origin is the picture's centre. TopPanel counts on that when it places the
        // head by half its width and height.
        background_->setPivot(float(texture->width()) / 2, float(texture->height()) / 2);
        background_->setScale(SCALE);
        background_->setTouchable(false);
        addChild(background_);
    }
    if (AssetsStorage::manager) {
        auto data = AssetsStorage::getSkeletonData(kSkeleton, std::string(kAtlas));
        // Both animations are required up front because changeState() asks for either one without
        // checking again.
        if (data && data->hasAnimation(SoundHeadType::IDLE) && data->hasAnimation(SoundHeadType::TALKING)) {
            auto mixes = std::make_shared<engine::skeleton::AnimationStateData>(data);
            mixes->setMixBothWays(SoundHeadType::IDLE, SoundHeadType::TALKING, MIX);
            skeleton_ =
                std::make_shared<HeldSkeletonDisplay>(kSkeleton, data, AssetsStorage::manager->getTextureAtlas(kAtlas), mixes);
            skeleton_->setMeshRendering(true);
            skeleton_->setScale(SCALE);
            skeleton_->setTouchable(false);
            skeleton_->skeleton().setToSetupPose();
            // Each completion plays the next state again, so an animation repeats until another is asked for.
            skeleton_->state().addListener(engine::skeleton::TrackEventType::Complete,
                                           [this](engine::skeleton::TrackEntry&, const engine::skeleton::Event*) {
                                               if (!disposed_ && !nextState_.empty()) changeState(nextState_);
                                           });
            if (auto* framework = engine::display::Framework::current()) framework->juggler().add(skeleton_);
            addChild(skeleton_);
        } else {
            // No display is made to release the skeleton data later, so it is let go here.
            AssetsStorage::removeSkeletonJson(kSkeleton);
            engine::logLine("[SoundHeadUI] no skeleton \"SoundHead\" with \"idle\" and \"talking\": the head shows no face");
        }
    }
    soundHeadManager_ = std::make_unique<SoundHeadManager>();
    changeState(std::string(SoundHeadType::IDLE));
}

SoundHeadUI::~SoundHeadUI() { dispose(); }

// Both names are set even without a skeleton, so nowState() is meaningful for a head that shows no
// face.
void SoundHeadUI::changeState(const std::string& stateType) {
    const std::string_view state = stateType == SoundHeadType::IDLE ? SoundHeadType::IDLE : SoundHeadType::TALKING;
    nextState_ = std::string(state);
    nowState_ = nextState_;
    // Played once, not looped: the completion listener from the constructor restarts it through
    // nextState_.
    if (skeleton_) skeleton_->state().setAnimation(0, state, false);
}

std::shared_ptr<engine::audio::SoundInstance> SoundHeadUI::talkSound(const std::string& talkID) {
    if (disposed_) return nullptr;
    // The volume is looked up first: a name without an entry changes nothing.
    double volume = 0;
    try {
        volume = VolumeManager::getVolume(talkID);
    } catch (const SoundVolumeError& e) {
        engine::logLine(std::string("[SoundHeadUI] voice line refused: ") + e.what());
        return nullptr;
    }
    auto* sounds = AssetsStorage::soundsManager;
    if (!sounds) {
        engine::logLine("[SoundHeadUI] no sound group for \"" + talkID + "\"");
        return nullptr;
    }
    // From here on the head and the music are changed, so each way out must either leave a playing
    // line or undo both.
    Game::changeVolumeBgSound(0.2);
    changeState(std::string(SoundHeadType::TALKING));
    forgetLine();  // a newer line cuts the current one off; the music stays lowered
    line_ = sounds->playFx(talkID, float(volume));
    if (engine::Trace::instance().enabled()) engine::trace("headTalk", {{"name", talkID}, {"volume", volume}});
    // A line that has already ended would not report its end to a listener added now, so the music
    // would stay low and the head would go on talking.
    if (!line_ || line_->hasEnded()) {
        // Nothing to wait for (no such sound): back to idle at once.
        line_.reset();
        Game::changeVolumeBgSound(1);
        changeState(std::string(SoundHeadType::IDLE));
        // May still be true from the previous line, which was cut off above without its completion
        // handler running.
        isTalk_ = false;
        return nullptr;
    }
    line_->addCompletionListener([this](engine::audio::SoundInstance&) { onLineComplete(); });
    isTalk_ = true;
    return line_;
}

void SoundHeadUI::onLineComplete() {
    if (disposed_) return;
    Game::changeVolumeBgSound(1);
    changeState(std::string(SoundHeadType::IDLE));
    isTalk_ = false;
    // The fields are built only for an open trace: a line that ends in play allocates no JSON.
    if (engine::Trace::instance().enabled()) engine::trace("headIdle", {{"name", line_ ? line_->name() : std::string()}});
    // Comes last because the trace above still reads the line's name.
    forgetLine();
}

// Listeners are removed before the stop, so cutting a line off cannot run onLineComplete(), which
// would raise the music and idle the head while a newer line begins. line_ is emptied first, so a
// nested call finds nothing to stop.
void SoundHeadUI::forgetLine() {
    if (!line_) return;
    auto line = std::move(line_);
    line->removeCompletionListeners();
    line->stop();
}

void SoundHeadUI::initPause() {
    // Registers once. With no pause manager yet it does nothing, and a later call can still
    // succeed.
    if (pauseRegistered_ || !Options::pauseManager) return;
    pause_ = EventCallback([this] {
        // A time scale of 0 freezes the pose in place, and 1 lets it go on from there. The voice
        // line itself is not touched here.
        if (skeleton_) skeleton_->state().timeScale = 0;
    });
    resume_ = EventCallback([this] {
        if (skeleton_) skeleton_->state().timeScale = 1;
    });
    Options::pauseManager->addToPause(pause_, resume_);
    pauseRegistered_ = true;
}

void SoundHeadUI::dispose() {
    if (disposed_) return;
    // Set before the teardown, so a callback that arrives during it returns at once and
    // talkSound() refuses new lines.
    disposed_ = true;
    // The same pair that was registered is handed back, which is why both callbacks are kept as
    // members.
    if (pauseRegistered_ && Options::pauseManager) Options::pauseManager->removeOfPause(pause_, resume_);
    pauseRegistered_ = false;
    if (soundHeadManager_) soundHeadManager_->dispose();
    soundHeadManager_.reset();
    forgetLine();  // the music is left where it is
    isTalk_ = false;
    if (background_) background_->removeFromParent(true);
    background_.reset();
    if (skeleton_) {
        // The skeleton leaves the tweens and the clock and loses its listeners before it is
        // disposed, so nothing advances it or calls back into the head afterwards.
        engine::tween::TweenManager::shared().killTweensOf(static_cast<const engine::tween::PropertyTarget*>(skeleton_.get()));
        if (auto* framework = engine::display::Framework::current()) framework->juggler().remove(skeleton_.get());
        skeleton_->removeEventListeners();
        skeleton_->state().clearAllListeners();
        skeleton_->state().clearTracks();
        // False leaves the disposal to the explicit call below.
        skeleton_->removeFromParent(false);
        skeleton_->dispose();  // releases the skeleton's one hold of "SoundHead"
        skeleton_.reset();
    }
    engine::display::DisplayObjectContainer::dispose();
}

}  // namespace tristate
