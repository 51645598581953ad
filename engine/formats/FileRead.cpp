/*
 * Reads a regular file of limited size into memory and reports the outcome as a status with an
 * error text. It opens first and then checks type and size on the descriptor, so the checks apply
 * to the very file being read.
 */
#include "engine/formats/FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

namespace engine::formats {

RegularFileRead readRegularFile(const std::filesystem::path& path, std::size_t maxBytes) {
    using Outcome = RegularFileRead::Outcome;
    RegularFileRead r;
    // Drops partly read bytes, so a failed result carries no data.
    auto fail = [&](Outcome outcome, std::string why) {
        r.outcome = outcome;
        r.error = std::move(why);
        r.bytes.clear();
        return r;
    };
    // O_NONBLOCK: opening a FIFO with no writer must not wait for one.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        int e = errno;
        return fail(e == ENOENT ? Outcome::Missing : Outcome::Failed, std::strerror(e));
    }
    // Closes the descriptor on each return below, after the error text has been built from errno.
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return fail(Outcome::Failed, std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return fail(Outcome::NotRegular, "not a regular file");
    if (st.st_size < 0 || static_cast<std::uintmax_t>(st.st_size) > maxBytes)
        return fail(Outcome::TooLarge, "larger than " + std::to_string(maxBytes) + " bytes");
    // Reserved only after the size check, so the request stays within maxBytes.
    r.bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            // A signal interrupted the read before any data arrived, so it is simply repeated.
            if (errno == EINTR) continue;
            return fail(Outcome::Failed, std::strerror(errno));
        }
        if (n == 0) break;
        // The size may have grown since fstat (or a special file reports none).
        if (r.bytes.size() + static_cast<std::size_t>(n) > maxBytes)
            return fail(Outcome::TooLarge, "larger than " + std::to_string(maxBytes) + " bytes");
        r.bytes.append(buf, static_cast<std::size_t>(n));
    }
    r.outcome = Outcome::Ok;
    return r;
}

}  // namespace engine::formats
