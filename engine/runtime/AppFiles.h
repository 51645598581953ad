#pragma once
// Files of the application directory (read-only: the asset pack lives in its
// assets/ folder) and, in desktop builds, a writable application directory.
//
// Every path is relative ("assets/floorAMF/level3.amf") and must stay inside
// its directory: absolute paths, ".." parts, empty parts and NUL bytes are
// refused with a clear error, so paths from level documents or the
// configuration can never reach outside.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/formats/Amf3.h"
#include "engine/formats/Json.h"
#include "engine/formats/Xml.h"

namespace engine::runtime {

struct FileRead {
    std::string bytes;
    std::string error;  // empty on success; names the file and the reason
    bool ok() const { return error.empty(); }
};

class AppFiles {
public:
    AppFiles(std::filesystem::path appDir, std::optional<std::filesystem::path> writableDir = std::nullopt);

    const std::filesystem::path& appDir() const { return appDir_; }

    // The checked full path of a relative path, or nullopt with a message in error.
    static std::optional<std::filesystem::path> resolve(const std::filesystem::path& base, std::string_view relative,
                                                        std::string& error);

    // Synchronous whole-file read relative to the application directory.
    FileRead read(std::string_view relative) const;
    bool assetExists(std::string_view relative) const;
    // Whole-file reads decoded in one step; every error names the file (and the
    // offset, line or column where the content is bad).
    engine::formats::Amf3DecodeResult readAmf3(std::string_view relative) const;
    engine::formats::JsonResult readJson(std::string_view relative) const;
    engine::formats::XmlResult readXml(std::string_view relative) const;

    // The writable application directory (desktop builds only).
    bool hasWritableDir() const { return writableDir_.has_value(); }
    const std::optional<std::filesystem::path>& writableDir() const { return writableDir_; }
    bool exists(std::string_view relative) const;
    // Deletes the file; true when it is gone afterwards (also when it never existed).
    bool remove(std::string_view relative, std::string* error = nullptr) const;
    // Creates or truncates the file and writes every byte (parent folders are created).
    bool write(std::string_view relative, std::string_view bytes, std::string* error = nullptr) const;

private:
    // The path in the writable directory; nullopt (with the reason) when there is none or the path escapes.
    std::optional<std::filesystem::path> writablePath(std::string_view relative, std::string* error) const;
    std::filesystem::path appDir_;
    std::optional<std::filesystem::path> writableDir_;
};

}  // namespace engine::runtime
