#pragma once
// The writer of local store files: writes asked for by the game go to a thread of its own, so
// that no frame and no level build waits for the disk.
//
// Each write is durable (writeFileDurably: temporary file, fsync, rename, fsync of the folder),
// so a kill at any moment leaves a store file with its old or its new content. Writes reach the
// disk in the order they were asked for; a write asked for while the last one queued is for the
// same file replaces it (the disk skips only a state that the next one overwrites at once).
// Reading a store file first waits for the writes queued for it; the end of a run, a suspend and
// a synchronous flush first wait for every queued write.
//
// One writer serves the process; a child made by fork() starts with a writer of its own.
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

namespace engine::runtime {

class StoreWriter {
public:
    // The writer of this process, made on first use.
    static StoreWriter& instance();
    // Waits for every queued write when a writer exists (makes none).
    static void drainIfAny();
    // Waits for the queued writes of one file when a writer exists (makes none).
    static void waitForIfAny(const std::filesystem::path& path);

    StoreWriter() = default;
    ~StoreWriter();
    StoreWriter(const StoreWriter&) = delete;
    StoreWriter& operator=(const StoreWriter&) = delete;

    // Queues the bytes for the file; a failure is logged as the store name's.
    void post(std::filesystem::path path, std::string bytes, std::string storeName);
    // Returns once every queued write is on disk (or has failed with its log line).
    void drain();
    // Returns once no write of the file is queued or in progress.
    void waitFor(const std::filesystem::path& path);

private:
    struct Job {
        std::filesystem::path path;
        std::string bytes;
        std::string storeName;
    };
    void run();
    bool pending(const std::filesystem::path& path) const;  // with mutex_ held

    std::mutex mutex_;
    std::condition_variable wake_;  // a job was queued, or the writer stops
    std::condition_variable idle_;  // a job was written
    std::deque<Job> jobs_;
    std::filesystem::path writing_;  // the file being written; empty when idle
    bool busy_ = false;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace engine::runtime
