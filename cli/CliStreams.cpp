/*
 * Lets code that handles only regular files work with pipes, terminals and sockets by way of files
 * in a private folder. For input, ForReading drains the stream into such a file and returns its
 * path. For output, WriteTarget hands out a path first, the caller fills that file, and Deliver
 * then copies it into the stream. PrivateFile makes the folder on first need, and the destructor
 * removes it, so no returned private path may be used after the object is gone.
 */
#include "cli/CliStreams.h"

#include "cli/CliOutput.h"
#include "cli/CliTexts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <string>

namespace {

bool IsStream(const struct stat& st)
{
    return S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode) || S_ISSOCK(st.st_mode);
}

// An inode number is unique only within its device, so both must match.
bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the path is the file behind the descriptor (/dev/stdout, /dev/fd/1, a link to it).
bool NamesDescriptor(const std::string& path, int fd)
{
    // A path that cannot be examined, such as one that does not exist yet, counts as not naming
    // the descriptor.
    struct stat named {};
    struct stat open {};
    return ::stat(path.c_str(), &named) == 0 && ::fstat(fd, &open) == 0 && SameFile(named, open);
}

bool WriteAll(int fd, const char* data, std::size_t size)
{
    // One write may take only part of the data, so the pointer and the remaining size move on
    // together until nothing is left; an empty input succeeds without a call.
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Everything the descriptor gives up to the limit; false on a read error.
bool ReadAll(int fd, std::string& bytes, std::size_t limit)
{
    char block[65536];
    while (bytes.size() < limit) {
        // A pipe may give less than was asked, so the loop goes on to the end of the input or the
        // limit. The request shrinks near the limit: with 1048576 allowed and 1048000 held, at
        // most 576 bytes are asked for.
        const ssize_t n = ::read(fd, block, std::min(sizeof block, limit - bytes.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        bytes.append(block, static_cast<std::size_t>(n));
    }
    return true;
}

constexpr CliText kStdin{"standard input", "标准输入"};
constexpr CliText kStdout{"standard output", "标准输出"};

}  // namespace

CCliStreams::~CCliStreams()
{
    if (m_folder.empty()) return;
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_folder, ec);
}

std::string CCliStreams::Shown(const std::string& argument, bool forWriting)
{
    if (argument != "-") return argument;
    return Say(forWriting ? kStdout : kStdin);
}

std::optional<std::string> CCliStreams::PrivateFile(const std::string& name, std::string& error)
{
    if (m_folder.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        // Only an absolute TMPDIR is taken; an empty or relative one gives /tmp. mkdtemp then
        // overwrites the six X in place and makes the folder for this user alone.
        std::string templ = std::string(tmp && *tmp == '/' ? tmp : "/tmp") + "/dtucfg-XXXXXX";
        if (!::mkdtemp(templ.data())) {
            error = SystemReason(errno);
            return std::nullopt;
        }
        m_folder = templ;
    }
    return m_folder + "/" + name;
}

std::optional<std::string> CCliStreams::ForReading(const std::string& argument, std::string& error)
{
    constexpr CliText kTwice{"standard input can be read only once", "标准输入只能读取一次"};
    int fd = -1;
    bool owned = false;
    if (argument == "-" || NamesDescriptor(argument, STDIN_FILENO)) {
        struct stat st {};
        // A file given as standard input is read as the file it is.
        if (argument == "-" && ::fstat(STDIN_FILENO, &st) == 0 && S_ISREG(st.st_mode)) return "/proc/self/fd/0";
        if (argument != "-" && ::stat(argument.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return argument;
        // Regular files have returned above and do not count here. A pipe's bytes are gone once
        // read, so "-" followed by "/dev/stdin" on the same pipe is refused the second time.
        if (m_stdinTaken) {
            error = Say(kTwice);
            return std::nullopt;
        }
        m_stdinTaken = true;
        fd = STDIN_FILENO;
    } else {
        struct stat st {};
        if (::stat(argument.c_str(), &st) != 0 || !IsStream(st)) return argument;  // the frame's to judge
        // O_NOCTTY keeps a terminal named as the argument from becoming the controlling one.
        fd = ::open(argument.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            error = SystemReason(errno);
            return std::nullopt;
        }
        owned = true;
    }
    std::string bytes;
    const bool read = ReadAll(fd, bytes, kStreamLimit);
    // Kept before close, which may change errno.
    const int readError = errno;
    if (owned) ::close(fd);
    if (!read) {
        error = SystemReason(readError);
        return std::nullopt;
    }
    // The counter keeps two streams of one run apart: read-1, then read-2.
    std::optional<std::string> path = PrivateFile("read-" + std::to_string(++m_reads), error);
    if (!path) return std::nullopt;
    const int out = ::open(path->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    const bool written = out >= 0 && WriteAll(out, bytes.data(), bytes.size());
    const int writeError = errno;
    // A full disk or quota may show only at close, so its result counts too. After a failed write
    // the earlier reason is kept instead.
    if (out >= 0 && ::close(out) != 0 && written) {
        error = SystemReason(errno);
        return std::nullopt;
    }
    if (!written) {
        error = SystemReason(writeError);
        return std::nullopt;
    }
    return path;
}

std::optional<std::string> CCliStreams::WriteTarget(const std::string& argument, std::string& error)
{
    error.clear();
    // The name "/dev/stdout" is compared as text as well, because the results may go to a
    // descriptor other than 1.
    bool stream = argument == "-" || argument == "/dev/stdout" || NamesDescriptor(argument, ResultDescriptor());
    struct stat st {};
    if (!stream && ::stat(argument.c_str(), &st) == 0 && IsStream(st)) stream = true;
    if (!stream) return std::nullopt;
    return PrivateFile("save.cfg", error);
}

bool CCliStreams::Deliver(const std::string& argument, const std::string& privatePath, std::string& error)
{
    const int in = ::open(privatePath.c_str(), O_RDONLY | O_CLOEXEC);
    std::string bytes;
    // The largest size_t stands for no limit, so a saved file is copied whole.
    const bool read = in >= 0 && ReadAll(in, bytes, std::size_t(-1));
    if (in >= 0) ::close(in);
    if (!read) {
        error = SystemReason(errno);
        return false;
    }
    const bool toResults =
        argument == "-" || argument == "/dev/stdout" || NamesDescriptor(argument, ResultDescriptor());
    // Through stdout itself where it is the results' own: its write error is the run's (see
    // FinishOutput), as for any other result.
    if (toResults && ResultDescriptor() == STDOUT_FILENO) {
        std::fwrite(bytes.data(), 1, bytes.size(), stdout);
        return true;
    }
    // The stream exists already, hence no O_CREAT. Only a descriptor opened here is closed below;
    // the results' own stays open for later output.
    const int out = toResults ? ResultDescriptor() : ::open(argument.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (out < 0) {
        error = SystemReason(errno);
        return false;
    }
    const bool written = WriteAll(out, bytes.data(), bytes.size());
    const int why = errno;
    const bool closed = toResults || ::close(out) == 0;
    if (!written || !closed) {
        error = SystemReason(written ? errno : why);
        return false;
    }
    return true;
}
