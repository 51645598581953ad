/*
 * Ties a uniquely named folder to an object's lifetime and reads or writes whole files as raw
 * bytes.
 */
#include "tests/common/TempDir.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace testsupport {
namespace {

std::filesystem::path makeUniqueFolder(std::string_view prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    // mkdtemp overwrites the X's in place, so it gets a writable copy with its own terminator.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!::mkdtemp(buffer.data())) throw std::runtime_error("cannot make a temporary folder from " + pattern);
    return std::filesystem::path(buffer.data());
}

}  // namespace

TempDir::TempDir(std::string_view prefix) : path(makeUniqueFolder(prefix)) {}

TempDir::~TempDir() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

std::string TempDir::write(std::string_view name, std::string_view bytes) const {
    auto file = path / name;
    spit(file, bytes);
    return file.string();
}

std::string slurp(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    // An unreadable or empty file inserts nothing and only sets a fail state on text, so the
    // result is an empty string.
    text << in.rdbuf();
    return text.str();
}

void spit(const std::filesystem::path& file, std::string_view bytes) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace testsupport
