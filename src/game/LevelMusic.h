#pragma once
// The music and end sounds of one level: the "InGame" loop that fades in at the start, the
// ice and cloud loops that take over while the droplet is in that state (continuing where the
// audible loop stands), the volume glide that ducks the music under the professor's lines, and
// the win and lose sounds of the level's end. The level owns one and disposes of it with
// itself; every sound it started is stopped then.
#include <memory>
#include <string>

#include "engine/formats/ValueFwd.h"

namespace engine::audio {
class SoundInstance;
}
namespace engine::display {
class Juggler;
class Tween;
}  // namespace engine::display

namespace tristate {

class LevelMusic {
public:
    // The "InGame" loop fades in over 1.5 s to its base volume (the art set's, from the level).
    void start(double baseVolume);
    // "Ice Idle", "Cloud Idle" or "" (the "InGame" loop) takes over; a loop heard for the
    // first time starts from its beginning.
    void changeLoop(const std::string& loopName);
    // Glides the audible loop to base × coef over `seconds` on the juggler's clock.
    void glide(double volumeCoef, double seconds, engine::display::Juggler& juggler);
    // The level ended: the loop stops and both sound groups pause (the end sounds start them).
    void stopForEnd();
    // The end sounds. A win: "Win One" at `winVolume`, then "Win Loop" at its volume (0.1 when
    // it played at full volume); `fireflyLine` adds "Drop Hints 19". A loss: `loseLine`.
    void playWin(float winVolume, bool fireflyLine);
    void playLose(const std::string& loseLine, float volume);
    // Stops every sound and the glide.
    void dispose(engine::display::Juggler* juggler);

    std::shared_ptr<engine::audio::SoundInstance> winOne() const { return winOne_; }
    // The probe's view: the loop's name, its volume, the base volume and its position.
    engine::formats::Value probe() const;

private:
    std::string loopName_;
    double loopVolume_ = 0;
    double baseVolume_ = 0;
    std::shared_ptr<engine::audio::SoundInstance> bgSound_, bgSoundNow_, bgSoundIce_, bgSoundGas_;
    std::shared_ptr<engine::audio::SoundInstance> winOne_, winLoop_, loseOne_;
    std::shared_ptr<engine::display::Tween> volumeTween_;
};

}  // namespace tristate
