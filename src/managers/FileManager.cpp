#include "managers/FileManager.h"

#include <filesystem>
#include <string_view>

#include "engine/formats/Amf3.h"
#include "engine/runtime/LocalStore.h"
#include "engine/runtime/Log.h"

namespace tristate {

std::vector<std::uint8_t> FileManager::getByteArray(const engine::formats::Value& value) {
    auto result = engine::formats::encodeAmf3(value);
    if (!result.ok()) {
        engine::logLine("FileManager: cannot encode: " + result.error);
        return {};
    }
    return std::move(result.bytes);
}

bool FileManager::writeBytesToFile(const std::string& file, const std::vector<std::uint8_t>& bytes) {
    // Durably, as the stores are written: a temporary file renamed over the old one, so
    // a crash mid-write leaves the old file or the new one, never a truncated one.
    std::error_code ec;
    const std::filesystem::path path(file), folder = path.parent_path();
    std::string error = "no folder " + folder.string();
    if ((folder.empty() || std::filesystem::is_directory(folder, ec)) &&
        engine::runtime::writeFileDurably(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                                          error))
        return true;
    engine::logLine("FileManager: cannot write " + file + ": " + error);
    return false;
}

}  // namespace tristate
