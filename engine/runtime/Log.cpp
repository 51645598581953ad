/*
 * Fans each log line out to stderr and to the installed sinks. One process-wide state holds the
 * sinks, the next handle and the echo flag, and its mutex guards each access. logLine copies what
 * it needs under the lock and calls out after releasing it, so a sink may add or remove sinks
 * without a deadlock.
 */
#include "engine/runtime/Log.h"

#include <cstdio>
#include <map>
#include <mutex>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::map<int, LogSink> sinks;
    int next = 1;
    bool echo = true;
};

// Built on first use, so logging from another file's static initialiser finds it ready.
LogState& state() {
    static LogState s;
    return s;
}

}  // namespace

void logLine(std::string_view line) {
    auto& s = state();
    std::map<int, LogSink> sinks;
    bool echo;
    {
        std::lock_guard lock(s.mutex);
        sinks = s.sinks;  // snapshot: a sink may remove itself while called
        echo = s.echo;
    }
    if (echo) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
    for (auto& [handle, sink] : sinks) sink(line);
}

int addLogSink(LogSink sink) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // Handles count up from 1 and are not reused after a removal.
    int handle = s.next++;
    s.sinks.emplace(handle, std::move(sink));
    return handle;
}

void removeLogSink(int handle) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.sinks.erase(handle);
}

void setLogEcho(bool echo) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.echo = echo;
}

LogCapture::LogCapture() : handle_(addLogSink([this](std::string_view l) { lines_.emplace_back(l); })) {}

LogCapture::~LogCapture() { removeLogSink(handle_); }

bool LogCapture::contains(std::string_view fragment) const { return count(fragment) > 0; }

std::size_t LogCapture::count(std::string_view fragment) const {
    std::size_t n = 0;
    for (const auto& l : lines_)
        if (l.find(fragment) != std::string::npos) ++n;
    return n;
}

}  // namespace engine
