/*
 * Runs a level's music as up to three loops, of which bgSoundNow_ points at the audible one, plus
 * the win and lose sounds. start has to obtain the "InGame" loop first, because changeLoop and
 * stopForEnd return at once without it. loopVolume_ is shared: glide moves it through a tween, and
 * changeLoop fades the next loop in to its current value, so a ducked level stays ducked across a
 * switch. Callbacks given to the tween and to the win sound capture this object, so dispose
 * detaches them before the sounds are dropped.
 */
#include "game/LevelMusic.h"

#include "engine/audio/SoundGroup.h"
#include "engine/audio/SoundInstance.h"
#include "engine/display/Juggler.h"
#include "engine/display/Tween.h"
#include "engine/runtime/Trace.h"
#include "storage/AssetsStorage.h"

namespace tristate {

void LevelMusic::start(double baseVolume) {
    loopName_.clear();
    baseVolume_ = baseVolume;
    loopVolume_ = baseVolume_;
    if (auto* music = AssetsStorage::musicManager) {
        bgSound_ = music->playLoop("InGame", 0);
        if (bgSound_) bgSound_->fadeFrom(0, float(loopVolume_), 1500, false);
        bgSoundNow_ = bgSound_;
    }
}

// An empty name, and also a name that is neither "Ice Idle" nor "Cloud Idle", selects the bgSound_
// slot. Asking for the loop already playing changes nothing, so repeated calls do not restart a
// fade.
void LevelMusic::changeLoop(const std::string& loopName) {
    if (!bgSound_ || loopName == loopName_ || !AssetsStorage::musicManager) return;
    // The loop that takes over continues where the audible one stands (a loop heard for
    // the first time starts from its beginning).
    const double position = bgSoundNow_ ? bgSoundNow_->position() : 0;
    if (bgSoundNow_) bgSoundNow_->fadeTo(0, engine::audio::SoundInstance::kDefaultFadeMs, true);
    std::shared_ptr<engine::audio::SoundInstance>* target = loopName == "Ice Idle"     ? &bgSoundIce_
                                                            : loopName == "Cloud Idle" ? &bgSoundGas_
                                                                                       : &bgSound_;
    const std::string name = loopName.empty() ? std::string("InGame") : loopName;
    if (!*target) {
        *target = AssetsStorage::musicManager->playLoop(name, 0);
    } else {
        (*target)->playFrom(position);
    }
    if (*target) (*target)->fadeFrom(0, float(loopVolume_), engine::audio::SoundInstance::kDefaultFadeMs, false);
    bgSoundNow_ = *target;
    loopName_ = loopName;
}

// The target is taken from the base volume, not from the current one, so coefficients do not pile
// up: with base 0.5, a glide to 0.4 ends at 0.2 and a later glide to 1 ends at 0.5 again.
void LevelMusic::glide(double volumeCoef, double seconds, engine::display::Juggler& juggler) {
    if (!bgSoundNow_) return;
    if (engine::Trace::instance().enabled())
        engine::trace("musicGlide", {{"coef", volumeCoef}, {"to", baseVolume_ * volumeCoef}, {"seconds", seconds}});
    // The old tween leaves the juggler first, so two tweens cannot write loopVolume_ together.
    // This also gives up the juggler's reference, which the use count test below depends on.
    if (volumeTween_) juggler.remove(volumeTween_.get());
    // A glide of the same length as the last one replays its tween from where the volume
    // stands now: a voice line lowering and raising the music allocates nothing.
    if (volumeTween_ && volumeTween_.use_count() == 1 && volumeTween_->totalTime() == seconds) {
        volumeTween_->replay({baseVolume_ * volumeCoef});
        juggler.add(volumeTween_);
        return;
    }
    volumeTween_ = std::make_shared<engine::display::Tween>(&loopVolume_, seconds);
    // The setter looks up bgSoundNow_ on every step, so a glide that is running when changeLoop
    // switches loops carries on with the new one.
    volumeTween_->animate([this] { return loopVolume_; },
                          [this](double v) {
                              loopVolume_ = v;
                              if (bgSoundNow_) bgSoundNow_->setVolume(float(v));
                          },
                          baseVolume_ * volumeCoef);
    juggler.add(volumeTween_);
}

// Without an "InGame" loop this returns before the pausing as well, so both sound groups keep
// running.
void LevelMusic::stopForEnd() {
    if (!bgSound_) return;
    bgSound_->stop();
    if (AssetsStorage::soundsManager) AssetsStorage::soundsManager->pauseAll();
    if (AssetsStorage::musicManager) AssetsStorage::musicManager->pauseAll();
}

void LevelMusic::playWin(float winVolume, bool fireflyLine) {
    if (auto* music = AssetsStorage::musicManager) {
        winOne_ = music->playFx("Win One", winVolume);
        if (winOne_) {
            // The win loop follows the one-shot; the level disposes of the listener with it.
            winOne_->addCompletionListener([this](engine::audio::SoundInstance& one) {
                if (!AssetsStorage::musicManager) return;
                // A one-shot at full volume would make the loop too loud, so 1 becomes 0.1; a
                // volume of 0.6 is kept as 0.6.
                const float v = one.volume() == 1.f ? 0.1f : one.volume();
                winLoop_ = AssetsStorage::musicManager->playLoop("Win Loop", v, 1500);
            });
        }
    }
    if (fireflyLine && AssetsStorage::soundsManager) AssetsStorage::soundsManager->playFx("Drop Hints 19");
}

void LevelMusic::playLose(const std::string& loseLine, float volume) {
    if (auto* sounds = AssetsStorage::soundsManager) loseOne_ = sounds->playFx(loseLine, volume);
}

void LevelMusic::dispose(engine::display::Juggler* juggler) {
    if (juggler && volumeTween_) juggler->remove(volumeTween_.get());
    // This is a second reference to one of the three loops below, which are stopped through their
    // own slots.
    bgSoundNow_.reset();
    for (auto* s : {&bgSound_, &bgSoundIce_, &bgSoundGas_, &winLoop_, &loseOne_})
        if (*s) (*s)->stop(), s->reset();
    if (winOne_) {
        // The listener would start "Win Loop" through this object, so it goes before the one-shot
        // is stopped.
        winOne_->removeCompletionListeners();
        winOne_->stop();
        winOne_.reset();
    }
    volumeTween_.reset();
}

engine::formats::Value LevelMusic::probe() const {
    return {{"loop", loopName_},
            {"volume", loopVolume_},
            {"base", baseVolume_},
            {"position", bgSoundNow_ ? bgSoundNow_->position() : 0.0}};
}

}  // namespace tristate
