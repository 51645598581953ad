#include "engine/runtime/StoreWriter.h"

#include <unistd.h>

#include "engine/runtime/LocalStore.h"
#include "engine/runtime/Log.h"

namespace engine::runtime {
namespace fs = std::filesystem;

namespace {

StoreWriter* g_writer = nullptr;
pid_t g_writerPid = 0;

// At the end of the process the last queued writes are waited for and the thread joined.
struct WriterOwner {
    ~WriterOwner() {
        if (g_writer && g_writerPid == ::getpid()) {
            delete g_writer;
            g_writer = nullptr;
        }
    }
} g_owner;

StoreWriter* current() { return g_writer && g_writerPid == ::getpid() ? g_writer : nullptr; }

}  // namespace

StoreWriter& StoreWriter::instance() {
    if (StoreWriter* w = current()) return *w;
    // A forked child must not touch its parent's writer (its thread did not come along): the
    // old one is left as it is and the child gets its own.
    g_writer = new StoreWriter();
    g_writerPid = ::getpid();
    return *g_writer;
}

void StoreWriter::drainIfAny() {
    if (StoreWriter* w = current()) w->drain();
}

void StoreWriter::waitForIfAny(const fs::path& path) {
    if (StoreWriter* w = current()) w->waitFor(path);
}

StoreWriter::~StoreWriter() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void StoreWriter::post(fs::path path, std::string bytes, std::string storeName) {
    {
        std::lock_guard lock(mutex_);
        if (!jobs_.empty() && jobs_.back().path == path) {
            jobs_.back().bytes = std::move(bytes);
        } else {
            jobs_.push_back(Job{std::move(path), std::move(bytes), std::move(storeName)});
        }
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    }
    wake_.notify_one();
}

bool StoreWriter::pending(const fs::path& path) const {
    if (busy_ && writing_ == path) return true;
    for (const auto& job : jobs_)
        if (job.path == path) return true;
    return false;
}

void StoreWriter::drain() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void StoreWriter::waitFor(const fs::path& path) {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return !pending(path); });
}

void StoreWriter::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
        // Stopping still writes what is queued: nothing asked for is lost.
        if (jobs_.empty()) return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        writing_ = job.path;
        lock.unlock();
        std::string error;
        if (!writeFileDurably(job.path, job.bytes, error))
            engine::logLine("[LocalStore] cannot flush store '" + job.storeName + "': " + error);
        lock.lock();
        busy_ = false;
        writing_.clear();
        idle_.notify_all();
    }
}

}  // namespace engine::runtime
