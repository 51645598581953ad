/*
 * Keeps JSON objects in memory and moves them to and from disk. A store loads in its constructor,
 * and the outcome decides whether writable() lets later flushes through. Both write paths use
 * storeFileText: flush() writes on the calling thread, while requestFlush() posts the text to
 * StoreWriter. Since a queued write may concern the same file, load, flush and erase wait for the
 * queue before touching it. LocalStores turns names into paths and owns the stores.
 */
#include "engine/runtime/LocalStore.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "engine/formats/Json.h"
#include "engine/formats/TextPosition.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/StoreWriter.h"
#include "engine/runtime/Trace.h"

namespace engine::runtime {
namespace fs = std::filesystem;

namespace {

// One counter per thread, so syncs made by the writer thread do not show up in the frame thread's
// count.
thread_local long long t_syncs = 0;

// Counts the attempt, even when fsync fails. Syncs in this code go through here to keep the count
// complete.
int countedFsync(int fd) {
    ++t_syncs;
    return ::fsync(fd);
}

// write may accept fewer bytes than asked, so the loop goes on with the rest: if 4096 of 10000
// bytes are taken, 5904 remain.
bool writeAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            // A signal interrupted the call before anything was written, so the same bytes are
            // tried again.
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

bool fsyncFolder(const fs::path& dir) {
    // A bare file name has an empty parent path, which means the current folder.
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = countedFsync(fd) == 0;
    ::close(fd);
    return ok;
}

// "<file>.bad", then "<file>.bad-1", ... : never over an earlier kept file.
fs::path keptAsidePath(const fs::path& file) {
    std::error_code ec;
    fs::path candidate = file.string() + ".bad";
    for (int i = 1; fs::exists(candidate, ec); ++i) candidate = file.string() + ".bad-" + std::to_string(i);
    return candidate;
}

// A temporary file "<store>.tmp-<pid>" of a process that is gone is a crash's
// leftover; one of a live process (or of this one) belongs to a flush in progress.
// A name whose suffix is not a process id was not written by a flush: it stays.
bool isLeftoverOfDeadProcess(std::string_view pidText) {
    // Nine digits at most keep the number within a 32-bit pid_t: 999999999 is below 2147483647.
    if (pidText.empty() || pidText.size() > 9) return false;
    pid_t pid = 0;
    for (char c : pidText) {
        if (c < '0' || c > '9') return false;
        pid = pid * 10 + (c - '0');
    }
    // kill treats 0 as the caller's own process group, not as one process, so it must not get that
    // far.
    if (pid <= 0 || pid == ::getpid()) return false;
    // Signal 0 sends nothing and only tests for existence. Another error, such as EPERM for
    // another user's process, means that the process exists, so only ESRCH counts as gone.
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

}  // namespace

long long durableSyncsOnThisThread() { return t_syncs; }

bool writeFileDurably(const fs::path& path, std::string_view bytes, std::string& error) {
    std::error_code ec;
    fs::path dir = path.parent_path();
    // An error here is not reported directly: if the folder is missing, the open below fails and
    // gives the reason.
    if (!dir.empty()) fs::create_directories(dir, ec);
    // In the same folder as the target, because rename cannot replace a file across file systems.
    fs::path tmp = path.string() + ".tmp-" + std::to_string(::getpid());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = std::string("cannot create '") + tmp.string() + "': " + std::strerror(errno);
        return false;
    }
    // The content must be on disk before the rename; otherwise a crash could leave the new name
    // pointing at incomplete data.
    bool ok = writeAll(fd, bytes) && countedFsync(fd) == 0;
    // close may change errno, so the reason of a failed write or sync is taken first.
    int saved = errno;
    // close stands first in the condition so that the descriptor is released even after a failed
    // write.
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        error = std::string("cannot write '") + tmp.string() + "': " + std::strerror(saved ? saved : errno);
        ::unlink(tmp.c_str());
        return false;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        error = std::string("cannot rename over '") + path.string() + "': " + std::strerror(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    // The new content is already in place here; false means only that the rename may not survive a
    // power loss.
    if (!fsyncFolder(dir)) {
        error = "cannot sync the folder of '" + path.string() + "'";
        return false;
    }
    return true;
}

StoreFileContent parseStoreFile(std::string_view bytes) {
    StoreFileContent c;
    // Set first, so that the error returns below also hand back an object.
    c.data = Value::object();
    auto parsed = engine::formats::parseJson(bytes, "store");
    if (!parsed.ok()) {
        c.error = parsed.error;
        return c;
    }
    // Valid JSON such as [1, 2] is refused too, because a store is accessed by key.
    if (!parsed.value.is_object()) {
        c.error = "store: not an object";
        return c;
    }
    c.data = std::move(parsed.value);
    return c;
}

std::string storeFileText(const Value& data) { return engine::formats::dumpJson(data, 2) + "\n"; }

LocalStore::LocalStore(std::string name, fs::path path) : name_(std::move(name)), path_(std::move(path)), data_(Value::object()) {
    load();
}

void LocalStore::load() {
    data_ = Value::object();
    unreadable_ = false;
    if (path_.empty()) return;
    // A write of this file still queued (from another set of stores of this process) is read back.
    StoreWriter::waitForIfAny(path_);
    std::error_code ec;
    // Leftovers of flushes that a crash interrupted: the store file itself is intact.
    fs::path dir = path_.parent_path();
    std::string prefix = path_.filename().string() + ".tmp-";
    // With an error code, a folder that does not exist yet just ends the loop instead of throwing.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string file = it->path().filename().string();
        if (file.rfind(prefix, 0) == 0 && isLeftoverOfDeadProcess(std::string_view(file).substr(prefix.size()))) {
            // Kept apart from ec, which the loop condition tests: one failed removal must not end
            // the scan.
            std::error_code removeError;
            fs::remove(it->path(), removeError);
        }
    }

    using Outcome = RegularFileRead::Outcome;
    auto read = readRegularFile(path_, kMaxStoreFileBytes);
    // The normal first run: the store is empty and may be flushed, which creates the file.
    if (read.outcome == Outcome::Missing) return;
    if (read.outcome == Outcome::Failed) {
        unreadable_ = true;
        engine::logLine("[LocalStore] store '" + name_ + "' cannot be read (" + read.error +
                        "); opened empty, kept in memory only: '" + path_.string() + "' is left untouched");
        return;
    }
    // What remains is either bytes to parse or a file the reader refused; a parse error replaces
    // the reader's message.
    std::string problem = read.error;
    if (read.ok()) {
        auto content = parseStoreFile(read.bytes);
        if (content.ok()) {
            data_ = std::move(content.data);
            return;
        }
        problem = content.error;
    }
    fs::path aside = keptAsidePath(path_);
    fs::rename(path_, aside, ec);
    if (ec) {
        // Still there and still bad: writing over it would lose it, so the store stays in memory.
        unreadable_ = true;
        engine::logLine("[LocalStore] store '" + name_ + "' is garbled (" + problem + "); could not keep it aside (" +
                        ec.message() + "); opened empty, kept in memory only");
    } else {
        engine::logLine("[LocalStore] store '" + name_ + "' is garbled (" + problem + "); kept as '" + aside.string() +
                        "'; opened empty");
    }
}

// The gate before both kinds of flush. A memory-only store is turned down silently, an unreadable
// one with a log line.
bool LocalStore::writable() const {
    if (path_.empty()) return false;
    if (unreadable_) {
        engine::logLine("[LocalStore] not flushing store '" + name_ + "': its file could not be read, so it is not overwritten");
        return false;
    }
    return true;
}

bool LocalStore::requestFlush() {
    if (!writable()) return false;
    // The text is made here, on the calling thread, so later changes to data_ are not part of this
    // write. True means queued, not yet on disk.
    StoreWriter::instance().post(path_, storeFileText(data_), name_);
    engine::trace("storeWritten", {{"store", name_}});
    return true;
}

bool LocalStore::flush() {
    if (!writable()) return false;
    // The queued writes go first, so this one is not overwritten by an older content.
    StoreWriter::drainIfAny();
    std::string error;
    if (!writeFileDurably(path_, storeFileText(data_), error)) {
        engine::logLine("[LocalStore] cannot flush store '" + name_ + "': " + error);
        return false;
    }
    engine::trace("storeWritten", {{"store", name_}});
    return true;
}

bool LocalStore::erase() {
    // Memory is emptied first, so the data is gone from the store even if removing the file fails.
    data_ = Value::object();
    if (path_.empty()) return true;
    // A queued write must not bring the file back.
    StoreWriter::drainIfAny();
    std::error_code ec;
    // A file that does not exist is no error here, so erasing twice succeeds.
    fs::remove(path_, ec);
    if (ec) {
        engine::logLine("[LocalStore] cannot erase store '" + name_ + "': " + ec.message());
        return false;
    }
    // With the file gone there is nothing left to protect, so flushes are allowed again.
    unreadable_ = false;
    // Makes the removal itself durable; a failed sync does not change the result.
    fsyncFolder(path_.parent_path());
    return true;
}

// No reload is needed, since erase already leaves an empty object in memory.
bool LocalStore::clear() { return erase(); }

LocalStores::LocalStores(fs::path dataDir) : dataDir_(std::move(dataDir)) {}

LocalStores::~LocalStores() { waitForWrites(); }

void LocalStores::waitForWrites() { StoreWriter::drainIfAny(); }

// Checks the name part by part, so that the resulting path cannot climb out of the data folder
// through ".." or start at the root.
bool LocalStores::validName(std::string_view name) {
    if (name.empty() || name.size() > 200) return false;
    std::size_t start = 0;
    // The test includes the end position so that a trailing slash is caught: for "a/" the second
    // round starts at 2, finds an empty part and refuses the name.
    while (start <= name.size()) {
        std::size_t slash = name.find('/', start);
        std::string_view part = name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        for (char c : part)
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

fs::path LocalStores::pathFor(std::string_view name) const {
    if (!validName(name)) return {};
    // The suffix is appended, not substituted, so "a.b" becomes "a.b.json" and does not collide
    // with "a".
    return dataDir_ / (std::string(name) + ".json");
}

LocalStore& LocalStores::open(std::string_view name) {
    if (auto it = stores_.find(name); it != stores_.end()) return *it->second;
    fs::path path = pathFor(name);
    if (path.empty())
        engine::logLine("[LocalStore] refused store name '" + std::string(name) + "'; the store lives in memory only");
    auto store = std::make_unique<LocalStore>(std::string(name), path);
    // The map holds pointers, so this reference stays valid while other stores are added; erase()
    // and reset() end it.
    auto& ref = *store;
    stores_.emplace(std::string(name), std::move(store));
    return ref;
}

bool LocalStores::flushAll() {
    waitForWrites();
    bool ok = true;
    // Stores that cannot be written are skipped, because their flush returns false and would count
    // as a failure. flush() stands before ok, so one failure does not stop the remaining stores
    // from being written.
    for (auto& [name, store] : stores_)
        if (!store->inMemoryOnly() && !store->unreadable()) ok = store->flush() && ok;
    return ok;
}

bool LocalStores::isOpen(std::string_view name) const { return stores_.find(name) != stores_.end(); }

void LocalStores::erase(std::string_view name) {
    if (auto it = stores_.find(name); it != stores_.end()) {
        // The store's own erase drains the queue and removes the file; the object is then
        // destroyed, so references from open() must no longer be used.
        it->second->erase();
        stores_.erase(it);
        return;
    }
    // For a store that is not open only the file needs removing; an invalid name yields an empty
    // path and does nothing.
    if (fs::path path = pathFor(name); !path.empty()) {
        std::error_code ec;
        fs::remove(path, ec);
    }
}

}  // namespace engine::runtime
