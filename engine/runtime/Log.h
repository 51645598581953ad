#pragma once
// Debug console: plain text lines, no levels. Lines go to stderr unless muted,
// and to every installed sink (tests capture output through LogCapture).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

using LogSink = std::function<void(std::string_view line)>;

// Writes one line to the debug console.
void logLine(std::string_view line);

// Installs a sink; returns a handle for removeLogSink.
int addLogSink(LogSink sink);
void removeLogSink(int handle);

// Turns the stderr echo on or off (tests keep their output quiet).
void setLogEcho(bool echo);

// Collects every line written while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(std::string_view fragment) const;
    std::size_t count(std::string_view fragment) const;
    void clear() { lines_.clear(); }

private:
    int handle_;
    std::vector<std::string> lines_;
};

}  // namespace engine
