/*
 * Writes run events as JSON lines to one process-wide file, each stamped with the current frame
 * and the time since open().
 */
#include "engine/runtime/Trace.h"

#include <cerrno>
#include <cmath>
#include <cstring>

namespace engine {

Trace& Trace::instance() {
    static Trace t;
    return t;
}

bool Trace::open(const std::string& path, std::string& error) {
    close();
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        error = "cannot write trace file '" + path + "': " + std::strerror(errno);
        return false;
    }
    start_ = std::chrono::steady_clock::now();
    return true;
}

void Trace::close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

void Trace::write(std::string_view event, const formats::Value& fields) {
    if (!file_) return;
    formats::Value line;
    line["frame"] = frame_;
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
    // Scaling by ten before rounding keeps one decimal: 12.34 becomes 123.4, then 123, then 12.3.
    line["ms"] = std::round(ms * 10) / 10;
    line["event"] = std::string(event);
    if (fields.is_object())
        for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
    // Invalid UTF-8 in a text is replaced here; the default handler would throw.
    std::string text = line.dump(-1, ' ', false, formats::Value::error_handler_t::replace);
    text.push_back('\n');
    std::fwrite(text.data(), 1, text.size(), file_);
    // Flushing after each line keeps it in the file if the process crashes later.
    std::fflush(file_);
}

Trace::~Trace() { close(); }

}  // namespace engine
