#pragma once
// Temporary folders and files for tests: every TempDir is a fresh folder with a
// unique name under the system's temp folder (made by mkdtemp, so parallel test
// processes never share one), removed with its content when the object goes.
#include <filesystem>
#include <string>
#include <string_view>

namespace testsupport {

class TempDir {
public:
    // prefix: a readable start of the folder name, e.g. "tristate-floor".
    explicit TempDir(std::string_view prefix = "tristate-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The path of a file in the folder (not created).
    std::string file(std::string_view name) const { return (path / name).string(); }
    // Writes bytes to a file of the folder (parent folders made); returns its path.
    std::string write(std::string_view name, std::string_view bytes) const;

    const std::filesystem::path path;
};

// The whole content of a file; empty when it cannot be read.
std::string slurp(const std::filesystem::path& file);
// Writes bytes to a file, making its parent folders.
void spit(const std::filesystem::path& file, std::string_view bytes);

}  // namespace testsupport
