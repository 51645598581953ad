#include "managers/FileManager.h"

#include <fstream>

#include "engine/formats/Amf3.h"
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
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (out) out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        engine::logLine("FileManager: cannot write " + file);
        return false;
    }
    return true;
}

}  // namespace tristate
