#pragma once
// The sound library: one backend, the two groups "Sounds" (effects and voice
// lines) and "Music" (loops and jingles), a loader thread that decodes files
// off the frame, and the frame clock that drives positions, fades and
// completion signals.
//
// Threads: everything but the decode runs on the caller's (frame) thread;
// decoded files are handed over in advance(), so every log line and every
// listener runs on the frame thread.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/SoundGroup.h"

namespace engine::audio {

inline constexpr const char* kSoundsGroup = "Sounds";
inline constexpr const char* kMusicGroup = "Music";

class SoundLibrary {
public:
    explicit SoundLibrary(std::unique_ptr<AudioBackend> backend);
    ~SoundLibrary();
    SoundLibrary(const SoundLibrary&) = delete;
    SoundLibrary& operator=(const SoundLibrary&) = delete;

    SoundGroup& sounds() { return *sounds_; }
    SoundGroup& music() { return *music_; }
    // "Sounds" or "Music"; null for any other name.
    SoundGroup* group(std::string_view name);

    // The frame clock: hands over finished decodes, then moves every group's
    // instances on by ms (fades, positions, completion signals).
    void advance(double ms);

    // Blocks until every queued decode has finished and hands the results
    // over (for a loading step that wants its sounds ready, and for tests).
    void waitForLoads();
    std::size_t loadsPending() const;
    // Tests: while held, queued files wait undecoded, so "still decoding" can be
    // observed without racing the loader thread. waitForLoads() releases the hold.
    void holdDecodes(bool hold);

    // Suspension of the app: remembers each group's master volume, silences
    // it and pauses its sounds. Return restores and resumes each group whose
    // remembered volume was not 0, so a group the player silenced stays
    // paused. A second suspend before the return changes nothing.
    void suspend();
    void resume();
    bool suspended() const { return suspended_; }

    AudioBackend& backend() { return *backend_; }

    // --- used by SoundGroup ---
    std::uint64_t queueDecode(const std::shared_ptr<GroupLink>& group, const std::string& name, const std::string& path);

private:
    struct Job {
        std::weak_ptr<GroupLink> group;
        std::string name;
        std::string path;
        std::uint64_t generation = 0;
    };
    struct Done {
        Job job;
        DecodeResult result;
    };

    void workerLoop();
    void deliver();

    std::unique_ptr<AudioBackend> backend_;
    std::unique_ptr<SoundGroup> sounds_;
    std::unique_ptr<SoundGroup> music_;
    // The per-frame snapshots of both groups' instances (advance), kept for their capacity.
    std::vector<SoundInstancePtr> soundsScratch_, musicScratch_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> jobs_;
    std::vector<Done> done_;
    bool busy_ = false;
    bool held_ = false;
    bool quit_ = false;
    std::thread worker_;
    std::uint64_t nextGeneration_ = 1;

    bool suspended_ = false;
    std::optional<float> rememberedSounds_, rememberedMusic_;
};

}  // namespace engine::audio
