#pragma once
// One playing sound: a one-shot or an endless loop of a named sound of a
// group. Positions, fades and the completion signal run on the library's
// frame clock (SoundLibrary::advance), so they are the same with or without a
// device. Instances are shared: the group keeps those that still play, the
// caller keeps what it wants to control later.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/runtime/Subscription.h"

namespace engine::audio {

class SoundGroup;

// The instances' way back to their group; the group clears it when it goes.
struct GroupLink {
    SoundGroup* group = nullptr;
};

class SoundInstance : public std::enable_shared_from_this<SoundInstance> {
public:
    using CompletionListener = std::function<void(SoundInstance&)>;

    // The fade length when a caller names none.
    static constexpr double kDefaultFadeMs = 1000;

    // Made by SoundGroup. A null clip with waiting set means the file is still
    // decoding; a null clip without it means the name cannot be played.
    SoundInstance(std::shared_ptr<GroupLink> link, std::string name, ClipPtr clip, bool waiting, bool loop, float volume,
                  double startMs);
    ~SoundInstance();
    SoundInstance(const SoundInstance&) = delete;
    SoundInstance& operator=(const SoundInstance&) = delete;

    const std::string& name() const { return name_; }
    bool isLooped() const { return loop_; }

    // Started (or waiting for its file) and neither paused, stopped nor ended.
    bool isPlaying() const { return (state_ == State::Playing || state_ == State::Waiting) && !paused_; }
    bool isPaused() const { return (state_ == State::Playing || state_ == State::Waiting) && paused_; }
    // A one-shot that reached its end (the completion signal has fired).
    bool hasEnded() const { return state_ == State::Ended; }

    // Stops at once; no completion signal.
    void stop();
    void pause();
    void resume();

    // The instance's own volume in [0, kMaxVolume]; setting it ends a running fade.
    float volume() const { return volume_; }
    void setVolume(float volume);
    // Instance volume times the group's master volume, capped at kMaxVolume.
    float effectiveVolume() const;

    // Fades the instance volume from `from` to `to` over ms of frame time.
    // stopAtZero stops the instance when a fade to 0 ends.
    SoundInstance& fadeFrom(float from, float to, double ms = kDefaultFadeMs, bool stopAtZero = true);
    SoundInstance& fadeTo(float to, double ms = kDefaultFadeMs, bool stopAtZero = true);
    bool isFading() const { return fade_.active; }

    // The backend's voice, or -1 while it has none (paused sounds keep theirs).
    int voice() const { return voice_; }

    // Play position in ms (within one pass for a loop).
    double position() const { return position_; }
    // Length of one pass in ms; 0 while unknown.
    double durationMs() const;

    // Plays again from the start (or from ms), also after a stop or the end.
    void restart() { playFrom(0); }
    void playFrom(double ms);

    // Listeners of the one-shot's natural end; a loop never ends.
    int addCompletionListener(CompletionListener listener);
    void removeCompletionListener(int id);
    void removeCompletionListeners();
    // The listener while the returned handle is held: dropping it removes exactly that
    // listener (also from inside a completion); after the instance is gone it does nothing.
    [[nodiscard]] engine::runtime::Subscription subscribeCompletion(CompletionListener listener);

    // --- used by SoundGroup ---
    void advance(double ms);
    void clipArrived(ClipPtr clip);
    void clipFailed();
    void applyVolume();
    bool needsFrames() const { return state_ == State::Playing || state_ == State::Waiting; }
    bool inGroupList = false;
    bool inGroupSpares = false;
    // Makes an ended or stopped instance that nothing else holds a new play of name, as if
    // just constructed (the group reuses its instances so that playing allocates nothing).
    void reuse(std::string_view name, ClipPtr clip, bool waiting, bool loop, float volume, double startMs);
    // Drops the link and the voice without calling the backend again (the group is going).
    void detach();

private:
    enum class State { Waiting, Playing, Stopped, Ended };
    struct Fade {
        bool active = false;
        float from = 0, to = 0;
        double durationMs = 0, elapsedMs = 0;
        bool stopAtZero = true;
    };

    AudioBackend* backend() const;
    void startVoice();
    void releaseVoice();
    void finish();

    std::shared_ptr<GroupLink> link_;
    std::string name_;
    ClipPtr clip_;
    bool loop_ = false;
    float volume_ = 0;
    double position_ = 0;
    State state_ = State::Stopped;
    bool paused_ = false;
    int voice_ = -1;
    Fade fade_;
    std::vector<std::pair<int, CompletionListener>> listeners_;
    std::vector<std::pair<int, CompletionListener>> firing_;  // the listeners of the running finish()
    int nextListener_ = 1;
    engine::runtime::SourceLife life_;  // for the handles of subscribeCompletion()
};

using SoundInstancePtr = std::shared_ptr<SoundInstance>;

// Clamps a volume to [0, kMaxVolume]; NaN gives 0.
float clampVolume(float volume);

}  // namespace engine::audio
