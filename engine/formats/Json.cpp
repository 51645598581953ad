#include "engine/formats/Json.h"

#include "engine/formats/TextPosition.h"

namespace engine::formats {
namespace {

// The offset of the bracket that opens nesting level kMaxNestingDepth + 1, or
// npos. For valid JSON the count is exact: brackets inside strings are skipped.
std::size_t tooDeepAt(std::string_view text) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char ch = text[i];
        if (inString) {
            if (escaped) escaped = false;
            else if (ch == '\\') escaped = true;
            else if (ch == '"') inString = false;
        } else if (ch == '"') {
            inString = true;
        } else if (ch == '[' || ch == '{') {
            if (++depth > kMaxNestingDepth) return i;
        } else if (ch == ']' || ch == '}') {
            --depth;
        }
    }
    return std::string_view::npos;
}

}  // namespace

JsonResult parseJson(std::string_view text, std::string_view name) {
    JsonResult r;
    if (auto at = tooDeepAt(text); at != std::string_view::npos) {
        r.value = nullptr;
        r.error = positionedError(name, text, at, "nesting deeper than " + std::to_string(kMaxNestingDepth) + " levels");
        return r;
    }
    try {
        r.value = Value::parse(text.begin(), text.end());
    } catch (const Value::parse_error& e) {
        // byte is the 1-based position of the offending character.
        std::size_t offset = e.byte > 0 ? e.byte - 1 : 0;
        // "[json.exception.parse_error.101] parse error at line 1, column 7: syntax error ..." -> "syntax error ..."
        std::string what = e.what();
        if (auto bracket = what.find("] "); bracket != std::string::npos) what = what.substr(bracket + 2);
        if (what.rfind("parse error", 0) == 0)
            if (auto colon = what.find(": "); colon != std::string::npos) what = what.substr(colon + 2);
        r.value = nullptr;
        r.error = positionedError(name, text, offset, what);
    } catch (const Value::exception& e) {
        // e.g. a number too large for a double ("1e99999"): no position is given.
        std::string what = e.what();
        if (auto colon = what.find("] "); colon != std::string::npos) what = what.substr(colon + 2);
        r.value = nullptr;
        r.error = std::string(name) + ": " + what;
    }
    return r;
}

JsonResult loadJsonFile(const std::string& path) {
    std::string bytes, error;
    if (!readWholeFile(path, bytes, error)) {
        JsonResult r;
        r.error = error;
        return r;
    }
    return parseJson(bytes, path);
}

std::string dumpJson(const Value& value, int indent) { return value.dump(indent, ' ', false, Value::error_handler_t::replace); }

}  // namespace engine::formats
