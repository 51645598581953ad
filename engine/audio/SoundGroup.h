#pragma once
// A named group of sounds ("Sounds", "Music"): sounds are loaded into it by
// file under a name, played by name as one-shots or loops, and share one
// master volume that multiplies every instance's own volume. The whole group
// pauses and resumes at once.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/SoundInstance.h"

namespace engine::audio {

class SoundLibrary;

class SoundGroup {
public:
    SoundGroup(std::string name, SoundLibrary& library, AudioBackend& backend);
    ~SoundGroup();
    SoundGroup(const SoundGroup&) = delete;
    SoundGroup& operator=(const SoundGroup&) = delete;

    const std::string& name() const { return name_; }

    // Starts decoding path in the background and registers it under name,
    // replacing a sound of that name. Never waits; a missing or broken file
    // logs one line when its decode ends and leaves the name unplayable.
    void load(const std::string& path, const std::string& name);
    // Forgets the name and stops its instances; an unknown name does nothing.
    void remove(const std::string& name);

    bool has(std::string_view name) const;       // loaded or still decoding
    bool isLoaded(std::string_view name) const;  // decoded and playable
    bool isDecoding(std::string_view name) const;

    // Plays once; overlapping instances of one sound are fine. Each play is
    // written to the run's trace as a "sound" event. volume is the
    // instance volume in [0, kMaxVolume]; startMs the position to start at.
    // A name that is still decoding starts when its file is ready. A name
    // that cannot be played logs once and gives an instance that ends (with
    // its completion signal) on the next frame, so callers waiting for the
    // end go on.
    SoundInstancePtr playFx(const std::string& name, float volume = 1, double startMs = 0);
    // Plays endlessly from startMs. A name that cannot be played logs once and
    // gives a stopped instance.
    SoundInstancePtr playLoop(const std::string& name, float volume = 1, double startMs = 0);

    // The newest instance of name that still plays or is paused, or null.
    SoundInstancePtr getSound(std::string_view name) const;

    float masterVolume() const { return master_; }
    // In [0, 1]; applies at once to every playing instance.
    void setMasterVolume(float volume);

    void pauseAll();   // pauses every playing instance
    void resumeAll();  // resumes every paused instance
    void stopAll();

    // Instances that still play, are paused or wait for their file.
    std::size_t liveCount() const;

    // --- used by SoundLibrary and SoundInstance ---
    // Moves the given instances (a snapshot of the live list taken before
    // any group of the frame ran, so sounds started by a listener this frame
    // start moving next frame). False when a listener destroyed the group.
    std::vector<SoundInstancePtr> snapshot() const { return live_; }
    // The same snapshot written into a caller's buffer, whose capacity is reused.
    void snapshotInto(std::vector<SoundInstancePtr>& out) const { out.assign(live_.begin(), live_.end()); }
    bool advance(const std::vector<SoundInstancePtr>& instances, double ms);
    void decoded(const std::string& name, std::uint64_t generation, DecodeResult result);
    void adopt(const SoundInstancePtr& instance);
    AudioBackend& backend() { return backend_; }
    void noVoice(const std::string& soundName);

private:
    enum class EntryState { Decoding, Ready, Failed };
    struct Entry {
        std::string path;
        EntryState state = EntryState::Decoding;
        ClipPtr clip;
        std::uint64_t generation = 0;
    };

    SoundInstancePtr play(const std::string& name, float volume, double startMs, bool loop);
    void warnUnplayable(const std::string& name, const char* why);
    void prune();
    SoundInstancePtr spare();  // a spare instance nothing else holds, taken out of the list, or null

    std::string name_;
    SoundLibrary& library_;
    AudioBackend& backend_;
    std::shared_ptr<GroupLink> link_;
    std::map<std::string, Entry, std::less<>> sounds_;
    std::vector<SoundInstancePtr> live_;
    // Instances that left the live list, kept for reuse by the next plays: one that nothing
    // else holds any more is handed out again, so a steady stream of sounds allocates nothing.
    std::vector<SoundInstancePtr> spares_;
    std::set<std::string, std::less<>> warned_;
    float master_ = 1;
    bool warnedNoVoice_ = false;
};

}  // namespace engine::audio
