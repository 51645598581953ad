/*
 * Reads, decodes, writes and deletes files named by relative paths under two base directories.
 * Reads go through resolve() against appDir_, and the decoding readers build on read(); changes go
 * through writablePath(), which applies the same check to writableDir_. Refused paths and failed
 * reads come back as error text in the result or the error argument.
 */
#include "engine/runtime/AppFiles.h"

#include "engine/formats/TextPosition.h"
#include "engine/runtime/LocalStore.h"

namespace engine::runtime {
namespace fs = std::filesystem;

AppFiles::AppFiles(fs::path appDir, std::optional<fs::path> writableDir)
    : appDir_(std::move(appDir)), writableDir_(std::move(writableDir)) {}

// Checks the text of the path part by part and rebuilds it below base. With base "app",
// "a/./b.amf" gives "app/a/b.amf", while "a/../b.amf" is refused even though it would end up
// inside.
std::optional<fs::path> AppFiles::resolve(const fs::path& base, std::string_view relative, std::string& error) {
    auto refuse = [&](const char* why) {
        error = "refused path '" + std::string(relative) + "': " + why;
        return std::nullopt;
    };
    if (relative.empty()) return refuse("empty");
    if (relative.find('\0') != std::string_view::npos) return refuse("contains a NUL byte");
    if (relative.front() == '/' || relative.front() == '\\') return refuse("absolute");
    fs::path rel(relative);
    // A root name alone, such as "C:x" on Windows, is not absolute, yet appending it with /= could
    // replace base.
    if (rel.is_absolute() || rel.has_root_name()) return refuse("absolute");
    fs::path out = base;
    for (const auto& part : rel) {
        std::string p = part.string();
        if (p == "..") return refuse("leaves its directory");
        // A trailing slash yields an empty last part, which is skipped like ".".
        if (p.empty() || p == ".") continue;
        out /= part;
    }
    // Reached by input such as "." or "./", where every part was skipped.
    if (out == base) return refuse("names the directory itself");
    return out;
}

FileRead AppFiles::read(std::string_view relative) const {
    FileRead r;
    auto path = resolve(appDir_, relative, r.error);
    if (!path) return r;
    std::error_code ec;
    // The error_code overload makes a failed file query count as "not a regular file" instead of
    // throwing.
    if (!fs::is_regular_file(*path, ec)) {
        r.error =
            fs::exists(*path, ec) ? "cannot read '" + path->string() + "': not a file" : "missing file '" + path->string() + "'";
        return r;
    }
    engine::formats::readWholeFile(path->string(), r.bytes, r.error);
    return r;
}

engine::formats::Amf3DecodeResult AppFiles::readAmf3(std::string_view relative) const {
    engine::formats::Amf3DecodeResult r;
    auto file = read(relative);
    if (!file.ok()) {
        r.error = file.error;
        return r;
    }
    r = engine::formats::decodeAmf3(std::span(reinterpret_cast<const std::uint8_t*>(file.bytes.data()), file.bytes.size()));
    // The decoder receives only bytes, so the file name is added here; the JSON and XML parsers
    // are handed it as an argument.
    if (!r.ok()) r.error = std::string(relative) + ": " + r.error;
    return r;
}

engine::formats::JsonResult AppFiles::readJson(std::string_view relative) const {
    auto file = read(relative);
    if (!file.ok()) {
        engine::formats::JsonResult r;
        r.error = file.error;
        return r;
    }
    return engine::formats::parseJson(file.bytes, relative);
}

engine::formats::XmlResult AppFiles::readXml(std::string_view relative) const {
    auto file = read(relative);
    if (!file.ok()) {
        engine::formats::XmlResult r;
        r.error = file.error;
        return r;
    }
    return engine::formats::parseXml(file.bytes, relative);
}

// A refused path gives the same false as a missing file; the reason is dropped.
bool AppFiles::assetExists(std::string_view relative) const {
    std::string error;
    auto path = resolve(appDir_, relative, error);
    std::error_code ec;
    return path && fs::is_regular_file(*path, ec);
}

// Looks only in the writable directory and, unlike assetExists(), also accepts a directory.
bool AppFiles::exists(std::string_view relative) const {
    if (!writableDir_) return false;
    std::string error;
    auto path = resolve(*writableDir_, relative, error);
    std::error_code ec;
    return path && fs::exists(*path, ec);
}

std::optional<fs::path> AppFiles::writablePath(std::string_view relative, std::string* error) const {
    if (!writableDir_) {
        if (error) *error = "no writable application directory in this build";
        return std::nullopt;
    }
    std::string why;
    auto path = resolve(*writableDir_, relative, why);
    if (!path && error) *error = why;
    return path;
}

bool AppFiles::remove(std::string_view relative, std::string* error) const {
    auto path = writablePath(relative, error);
    if (!path) return false;
    std::error_code ec;
    // A missing file leaves ec clear and so counts as success. An empty directory is deleted too,
    // while a non-empty one sets ec.
    fs::remove(*path, ec);
    if (ec) {
        if (error) *error = "cannot delete '" + path->string() + "': " + ec.message();
        return false;
    }
    return true;
}

bool AppFiles::write(std::string_view relative, std::string_view bytes, std::string* error) const {
    auto path = writablePath(relative, error);
    if (!path) return false;
    std::string why;
    // Written through a temporary file, so a reader never sees half a file.
    if (!writeFileDurably(*path, bytes, why)) {
        if (error) *error = why;
        return false;
    }
    return true;
}

}  // namespace engine::runtime
