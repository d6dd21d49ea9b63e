/*
 * Reads a whole regular file into memory, bounded by a byte limit. The path is checked for type
 * and size before it is opened, the open descriptor is checked for type again, and the bytes are
 * then read in chunks. The outcome comes back as a status: missing, refused with a reason, or read
 * with the text.
 */
#include "ui/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* WhatItIs(mode_t mode)
{
    if (S_ISDIR(mode)) return "is a folder";
    if (S_ISFIFO(mode)) return "is a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device";
    if (S_ISSOCK(mode)) return "is a socket";
    return "is not a regular file";
}

RegularFileText Refuse(std::string why)
{
    RegularFileText result;
    result.status = RegularFileText::Refused;
    result.why = std::move(why);
    return result;
}

}  // namespace

RegularFileText ReadRegularFile(const std::string& path, std::size_t limit, OverLimit over)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        // ENOTDIR means that a parent in the path is no folder, so the file cannot exist either:
        // both count as missing, the default status.
        if (errno == ENOENT || errno == ENOTDIR) return {};
        return Refuse(std::strerror(errno));
    }
    if (!S_ISREG(st.st_mode)) return Refuse(WhatItIs(st.st_mode));
    const std::string tooLarge = "is larger than " + std::to_string(limit) + " bytes";
    if (over == OverLimit::Refuse && static_cast<unsigned long long>(st.st_size) > limit) return Refuse(tooLarge);

    // Not blocking, and checked again once open: the path may have changed in between.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? RegularFileText{} : Refuse(std::strerror(errno));
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Refuse(WhatItIs(st.st_mode));
    }
    RegularFileText result;
    result.status = RegularFileText::Read;
    // Read to the end, but never more than one byte past the limit: that byte tells a file
    // that grew, or that reports no size (as /proc files do).
    result.text.reserve(std::min<std::size_t>(static_cast<std::size_t>(st.st_size), limit) + 1);
    char chunk[16384];
    std::size_t got = 0;
    while (got <= limit) {
        // With limit 10 and a 12-byte file, at most 11 bytes are asked for in total; got becomes
        // 11, which ends the loop and shows that the file is too long.
        const ssize_t n = ::read(fd, chunk, std::min(sizeof chunk, limit + 1 - got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // close() may overwrite errno, so it is saved first.
            const int error = errno;
            ::close(fd);
            return Refuse(std::strerror(error));
        }
        if (n == 0) break;
        result.text.append(chunk, static_cast<std::size_t>(n));
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (got > limit) {
        if (over == OverLimit::Refuse) return Refuse(tooLarge);
        // Cutting drops the one extra byte: 11 read, 10 kept.
        got = limit;
    }
    result.text.resize(got);
    return result;
}
