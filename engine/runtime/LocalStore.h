#pragma once
// Named local key-value stores (the runtime's persistent objects).
//
// A store name such as "Tovrel/offline/progress" maps to the file
// <data folder>/Tovrel/offline/progress.json. Names come from the program,
// never from outside input; a name that is not a plain relative path
// (letters, digits, '_', '-', '.', separated by '/', no "." or ".." parts)
// is refused with a log line and gives a store that lives in memory only.
//
// The data is one JSON object, written indented so a person can read it.
// Whole numbers and reals stay apart (1 and 1.0). Every write is durable: a
// temporary file in the same folder is written and fsynced, renamed over the
// store file, and the folder is fsynced, so a crash leaves either the old or the
// new content. flush() does it on the calling thread and returns once the file is
// durable; requestFlush() hands a copy of the content to the store writer
// (StoreWriter.h), which writes it on its own thread, so the game's frames never
// wait for the disk; the end of a run waits for it. A file that is truncated or
// garbled opens empty with one log line, and the bad file is kept beside the
// store (renamed to "<file>.bad", "<file>.bad-1", ...) rather than overwritten.
// So is anything at the store's path that is not a regular file (a folder, a
// FIFO, a device) and a file beyond kMaxStoreFileBytes. A file that exists but
// cannot be read (permission denied, an I/O error) is left where it is and never
// overwritten: the store opens empty, lives in memory for the run, and flush()
// refuses with a log line.
//
// A flush writes "<file>.tmp-<pid>". Opening a store removes the leftovers of
// processes that are gone, never the temporary file of a live one.
#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/formats/FileRead.h"
#include "engine/formats/Value.h"

namespace engine::runtime {

using Value = engine::formats::Value;

class LocalStore {
public:
    // Opens (or creates, empty) the store at path; an empty path keeps it in memory only.
    LocalStore(std::string name, std::filesystem::path path);

    const std::string& name() const { return name_; }
    const std::filesystem::path& path() const { return path_; }
    bool inMemoryOnly() const { return path_.empty(); }
    // True when the file existed but could not be read: flush() leaves it untouched.
    bool unreadable() const { return unreadable_; }

    // The live data, always an object. Changes reach the disk at the next flush().
    Value& data() { return data_; }
    const Value& data() const { return data_; }

    bool has(std::string_view key) const { return data_.contains(key); }
    // Sets one key (null removes nothing: it is stored as null).
    void set(std::string_view key, Value value) { data_[std::string(key)] = std::move(value); }

    // Writes the whole store durably now, after every write queued before it; false (with a
    // log line) when the disk refused.
    bool flush();
    // Queues a durable write of the whole store on the store writer and returns at once;
    // false (with a log line) for a store that has no file or whose file is not overwritten.
    // Traces "storeWritten" when queued. A later open of the store's file waits for it.
    bool requestFlush();
    // Erases the file and reopens the store empty.
    bool clear();
    // Erases the file; the store stays usable, empty, until flushed again.
    bool erase();

private:
    void load();
    bool writable() const;

    std::string name_;
    std::filesystem::path path_;
    Value data_;
    bool unreadable_ = false;
};

// The largest store or settings file read; a larger one is refused like a garbled one.
inline constexpr std::size_t kMaxStoreFileBytes = std::size_t{16} << 20;

// The safe whole-file read (engine/formats/FileRead.h) with the stores' size cap.
using engine::formats::RegularFileRead;
inline RegularFileRead readRegularFile(const std::filesystem::path& path, std::size_t maxBytes = kMaxStoreFileBytes) {
    return engine::formats::readRegularFile(path, maxBytes);
}

// What a store file's bytes hold: an object, or the reason they are unusable.
struct StoreFileContent {
    Value data;         // an object; empty when garbled
    std::string error;  // empty when the bytes are a valid store
    bool ok() const { return error.empty(); }
};
StoreFileContent parseStoreFile(std::string_view bytes);

// The store text written to disk.
std::string storeFileText(const Value& data);

// The open stores of one data folder: one object per name for the whole run.
class LocalStores {
public:
    explicit LocalStores(std::filesystem::path dataDir);
    // Waits for the queued writes.
    ~LocalStores();
    LocalStores(const LocalStores&) = delete;
    LocalStores& operator=(const LocalStores&) = delete;

    const std::filesystem::path& dataDir() const { return dataDir_; }

    // Opens or creates the store; the same object for the same name.
    LocalStore& open(std::string_view name);
    bool isOpen(std::string_view name) const;
    // Erases the store's file and forgets it; the next open() starts empty.
    void erase(std::string_view name);
    // Forgets every open store without touching the disk, once the queued writes are done (tests:
    // a next run of the program on the same folder).
    void reset() {
        waitForWrites();
        stores_.clear();
    }
    // Writes every open store that has a file (as at the end of a run), after the queued
    // writes; false when one failed.
    bool flushAll();
    // Returns once every queued write is on disk (a suspend: the system may end the app).
    void waitForWrites();

    static bool validName(std::string_view name);
    // The file of a valid name (empty path for an invalid one).
    std::filesystem::path pathFor(std::string_view name) const;

private:
    std::filesystem::path dataDir_;
    std::map<std::string, std::unique_ptr<LocalStore>, std::less<>> stores_;
};

// Writes bytes to path durably (temporary file, fsync, rename, fsync of the
// folder), creating parent folders, on the calling thread. False with a message in
// error on failure.
bool writeFileDurably(const std::filesystem::path& path, std::string_view bytes, std::string& error);

// How many fsync calls the durable writes and erasures have made on the calling thread: the
// frame thread of a run whose stores are written by the store writer keeps it unchanged.
long long durableSyncsOnThisThread();

}  // namespace engine::runtime
