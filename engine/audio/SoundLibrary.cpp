/*
 * Decodes sound files on one worker thread and hands the results to the two groups on the frame
 * thread. queueDecode() appends a job, workerLoop() turns it into a finished entry, and deliver(),
 * called from advance() and waitForLoads(), passes that to its group if the group still exists.
 * The job and result lists and the busy, held and quit flags are shared by both threads and
 * guarded by one mutex, which is not held during a decode.
 */
#include "engine/audio/SoundLibrary.h"

#include "engine/audio/SilentBackend.h"
#include "engine/runtime/Log.h"

namespace engine::audio {

SoundLibrary::SoundLibrary(std::unique_ptr<AudioBackend> backend)
    : backend_(backend ? std::move(backend) : std::make_unique<SilentBackend>()),
      sounds_(std::make_unique<SoundGroup>(kSoundsGroup, *this, *backend_)),
      music_(std::make_unique<SoundGroup>(kMusicGroup, *this, *backend_)) {}

SoundLibrary::~SoundLibrary() {
    {
        // Setting the flag under the mutex keeps the worker from missing it between testing its
        // condition and falling asleep. Queued jobs are dropped, but a decode already running is
        // waited for by the join.
        std::lock_guard lock(mutex_);
        quit_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
    // Groups stop their voices before the backend goes.
    sounds_.reset();
    music_.reset();
}

SoundGroup* SoundLibrary::group(std::string_view name) {
    if (name == kSoundsGroup) return sounds_.get();
    if (name == kMusicGroup) return music_.get();
    return nullptr;
}

std::uint64_t SoundLibrary::queueDecode(const std::shared_ptr<GroupLink>& group, const std::string& name,
                                        const std::string& path) {
    std::uint64_t generation;
    {
        std::lock_guard lock(mutex_);
        // No two requests share a number, and it comes back with the result, so two loads of the
        // same name can be told apart.
        generation = nextGeneration_++;
        jobs_.push_back(Job{group, name, path, generation});
        if (!worker_.joinable()) worker_ = std::thread([this] { workerLoop(); });
    }
    wake_.notify_one();
    return generation;
}

void SoundLibrary::workerLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return quit_ || (!jobs_.empty() && !held_); });
        if (quit_) {
            lock.unlock();
            backend_->decodeThreadDone();
            return;
        }
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        // Unlocked, the frame thread can queue and collect meanwhile; busy_ keeps this job counted
        // while it is in neither list.
        lock.unlock();
        DecodeResult result;
        try {
            result = backend_->decode(job.path);
        } catch (const std::exception& e) {
            result.error = e.what();
        }
        lock.lock();
        busy_ = false;
        done_.push_back(Done{std::move(job), std::move(result)});
        idle_.notify_all();
    }
}

void SoundLibrary::deliver() {
    std::vector<Done> done;
    {
        std::lock_guard lock(mutex_);
        // Swapping the list out frees the mutex before decoded() runs, so that call can queue
        // another file without deadlock.
        done.swap(done_);
    }
    for (auto& d : done)
        if (auto link = d.job.group.lock(); link && link->group)
            link->group->decoded(d.job.name, d.job.generation, std::move(d.result));
}

void SoundLibrary::holdDecodes(bool hold) {
    {
        std::lock_guard lock(mutex_);
        held_ = hold;
    }
    wake_.notify_one();
}

void SoundLibrary::waitForLoads() {
    // With a hold in place and jobs queued, the wait below would never end.
    holdDecodes(false);
    {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
    }
    deliver();
}

std::size_t SoundLibrary::loadsPending() const {
    std::lock_guard lock(mutex_);
    return jobs_.size() + (busy_ ? 1 : 0) + done_.size();
}

void SoundLibrary::advance(double ms) {
    deliver();
    // Snapshots into member buffers: a steady frame allocates nothing. A listener
    // may destroy the library, so the buffers are moved out for the call.
    auto soundsNow = std::move(soundsScratch_);
    auto musicNow = std::move(musicScratch_);
    sounds_->snapshotInto(soundsNow);
    music_->snapshotInto(musicNow);
    // A false from the sounds group means the library may be gone, so music_ is not touched and
    // the buffers are not handed back.
    const bool alive = sounds_->advance(soundsNow, ms) && music_->advance(musicNow, ms);
    if (!alive) return;
    soundsNow.clear();
    musicNow.clear();
    soundsScratch_ = std::move(soundsNow);
    musicScratch_ = std::move(musicNow);
}

void SoundLibrary::suspend() {
    if (suspended_) return;
    suspended_ = true;
    rememberedSounds_ = sounds_->masterVolume();
    rememberedMusic_ = music_->masterVolume();
    for (SoundGroup* g : {sounds_.get(), music_.get()}) {
        g->setMasterVolume(0);
        g->pauseAll();
    }
}

void SoundLibrary::resume() {
    if (!suspended_) return;
    suspended_ = false;
    auto restore = [](SoundGroup& g, std::optional<float>& remembered) {
        if (remembered && *remembered != 0) {
            g.setMasterVolume(*remembered);
            g.resumeAll();
        }
        remembered.reset();
    };
    restore(*sounds_, rememberedSounds_);
    restore(*music_, rememberedMusic_);
}

}  // namespace engine::audio
