#pragma once
// The one whole-file read of the program's own files (stores, settings, scripts) and of
// the asset pack's files: regular files only, up to a size, and never blocking on a
// FIFO or a device (the open does not wait for a writer, so a signal can still end the run).
#include <cstddef>
#include <filesystem>
#include <string>

namespace engine::formats {

// The largest asset-pack file read (pictures, level documents, floor caches, XML, JSON).
inline constexpr std::size_t kMaxPackFileBytes = std::size_t{64} << 20;

// Missing, NotRegular and TooLarge leave the bytes empty; Failed means the file is
// there but the system refused to read it.
struct RegularFileRead {
    enum class Outcome { Ok, Missing, NotRegular, TooLarge, Failed };
    Outcome outcome = Outcome::Failed;
    std::string bytes;
    std::string error;  // names the reason; empty when Ok
    bool ok() const { return outcome == Outcome::Ok; }
};
RegularFileRead readRegularFile(const std::filesystem::path& path, std::size_t maxBytes);

}  // namespace engine::formats
