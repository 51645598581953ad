#pragma once
// JSON-lines trace of a run: one object per line with the frame number, the
// wall-clock milliseconds since the trace was opened (0.1 ms steps), the event
// name and its fields. Disabled (every call a no-op) until opened.
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/formats/Value.h"

namespace engine {

class Trace {
public:
    static Trace& instance();

    // Opens FILE for writing; false (with a message in error) when it cannot.
    bool open(const std::string& path, std::string& error);
    void close();
    bool enabled() const { return file_ != nullptr; }

    void setFrame(long frame) { frame_ = frame; }
    long frame() const { return frame_; }

    // Writes {"frame":F,"ms":T,"event":NAME, ...fields}. Fields must be an object or null.
    void write(std::string_view event, const formats::Value& fields = nullptr);

    ~Trace();

private:
    Trace() = default;
    std::FILE* file_ = nullptr;
    long frame_ = 0;
    std::chrono::steady_clock::time_point start_{};
};

// Shorthand for Trace::instance().write(...).
inline void trace(std::string_view event, const formats::Value& fields = nullptr) {
    auto& t = Trace::instance();
    if (t.enabled()) t.write(event, fields);
}

}  // namespace engine
