#include "ui/RegularFileWrite.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>

namespace {

// The same limit as the kernel's for links followed in one path.
constexpr int kMaxLinkHops = 40;
// Old bytes kept for putting back after a failed write in place; a .cfg is a few kB.
constexpr off_t kUndoLimit = 64 << 20;
// ".tmp-", a process id, "-" and a counter.
constexpr std::size_t kTemporarySuffix = 5 + 10 + 1 + 10;

bool Fail(std::string* error, const std::string& message)
{
    if (error) *error = message;
    return false;
}

bool FailErrno(std::string* error, const std::string& what, int code)
{
    return Fail(error, what + ": " + std::strerror(code));
}

// A file descriptor closed on every path out.
struct Fd {
    int fd = -1;
    Fd() = default;
    explicit Fd(int f) : fd(f) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd()
    {
        if (fd >= 0) ::close(fd);
    }
    bool Close()
    {
        const int f = fd;
        fd = -1;
        return ::close(f) == 0;
    }
};

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The path a write through `path` lands on, following links as open() does, also when the
// last one dangles. 0 or the reason it cannot be followed.
int FollowLinks(std::string path, std::string& landing)
{
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            landing = path;
            return 0;
        }
        std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
        if (n < 0) return errno;
        if (static_cast<std::size_t>(n) >= link.size()) return ENAMETOOLONG;  // it changed meanwhile
        link.resize(static_cast<std::size_t>(n));
        path = link.front() == '/' ? link : FolderOf(path) + "/" + link;
    }
    return ELOOP;
}

bool WriteAllAt(int fd, std::string_view bytes, off_t offset)
{
    while (!bytes.empty()) {
        const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), offset);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
        offset += n;
    }
    return true;
}

std::optional<std::string> ReadAll(int fd, off_t size)
{
    std::string bytes(static_cast<std::size_t>(size), '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::pread(fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

bool ProcessIsGone(long pid)
{
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// Removes the temporaries of `prefix` that this user's saves left when their process died
// (killed, or the machine went down): each holds a whole configuration.
void RemoveStaleTemporaries(const std::string& folder, const std::string& prefix)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name.substr(0, prefix.size()) != prefix) continue;
        const std::string_view rest = name.substr(prefix.size());
        long pid = 0;
        const auto [dash, pidError] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
        if (pidError != std::errc{} || dash == rest.data() + rest.size() || *dash != '-') continue;
        const std::string_view counter(dash + 1, static_cast<std::size_t>(rest.data() + rest.size() - dash - 1));
        if (counter.empty() || counter.find_first_not_of("0123456789") != std::string_view::npos) continue;
        if (pid == ::getpid() || !ProcessIsGone(pid)) continue;
        struct stat st {};
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

// A new file in `folder`, created exclusively and for its owner alone. -1 with errno set.
int CreateTemporary(const std::string& folder, const std::string& prefix, std::string& tempPath)
{
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = folder + "/" + prefix + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

void SyncFolder(const std::string& folder)
{
    const Fd dir{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir.fd >= 0) ::fsync(dir.fd);
}

// Writes over the file's own bytes, keeping its inode and with it every name, the owner and
// the mode. Space is reserved first, and a failed write puts the old bytes back.
bool WriteInPlace(int fd, const struct stat& old, std::string_view bytes, const std::string& path, std::string* error)
{
    std::optional<std::string> undo;
    if (old.st_size <= kUndoLimit) undo = ReadAll(fd, old.st_size);  // not when the file is write-only
    const off_t size = static_cast<off_t>(bytes.size());
    if (size > old.st_size && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size) != 0 && errno != EOPNOTSUPP &&
        errno != ENOSYS)
        return FailErrno(error, path, errno);
    if (WriteAllAt(fd, bytes, 0) && ::ftruncate(fd, size) == 0 && ::fsync(fd) == 0) return true;
    const int code = errno;
    if (undo && WriteAllAt(fd, *undo, 0)) {
        // The old bytes back as far as they go; the failure told is the first one.
        if (::ftruncate(fd, static_cast<off_t>(undo->size())) == 0) ::fsync(fd);
    }
    return FailErrno(error, path, code);
}

}  // namespace

std::string TemporaryPrefix(const std::string& fileName, long nameMax)
{
    std::size_t keep = fileName.size();
    const std::size_t room = nameMax > static_cast<long>(kTemporarySuffix + 1)
                                 ? static_cast<std::size_t>(nameMax) - kTemporarySuffix - 1
                                 : 1;
    if (keep > room) {
        keep = room;
        // Never half a UTF-8 character: step back over continuation bytes.
        while (keep > 0 && (static_cast<unsigned char>(fileName[keep]) & 0xC0) == 0x80) --keep;
    }
    return "." + fileName.substr(0, keep) + ".tmp-";
}

bool WriteRegularFile(const std::string& path, std::string_view bytes, std::string* error)
{
    std::string target;
    if (const int code = FollowLinks(path, target); code != 0) return FailErrno(error, path, code);
    const std::string name = NameOf(target);
    if (name.empty() || name == "." || name == "..") return Fail(error, path + ": not a file name");
    const std::string folder = FolderOf(target);

    struct stat old {};
    const bool existed = ::stat(target.c_str(), &old) == 0;
    if (!existed && errno != ENOENT) return FailErrno(error, target, errno);
    if (existed && !S_ISREG(old.st_mode)) return Fail(error, target + ": not a regular file");

    // The open a plain write makes, through the path as given so the kernel's own rules for
    // links apply: it refuses what this user may not write. A dangling link's target is created
    // by it, as a plain write would create it.
    Fd file;
    bool created = false;
    if (existed || target != path) {
        const int flags = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (existed ? 0 : O_CREAT);
        file.fd = ::open(path.c_str(), (flags & ~O_WRONLY) | O_RDWR, 0600);
        if (file.fd < 0 && errno == EACCES) file.fd = ::open(path.c_str(), flags, 0600);
        if (file.fd < 0) return FailErrno(error, path, errno);
        struct stat opened {};
        if (::fstat(file.fd, &opened) != 0) return FailErrno(error, path, errno);
        if (!S_ISREG(opened.st_mode)) return Fail(error, path + ": not a regular file");
        if (existed && (opened.st_dev != old.st_dev || opened.st_ino != old.st_ino))
            return Fail(error, path + ": changed while it was being saved");
        created = !existed;
        old = opened;
    }
    auto undoCreate = [&] {
        if (created) ::unlink(target.c_str());
    };

    long nameMax = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    if (nameMax <= 0) nameMax = 255;
    const std::string prefix = TemporaryPrefix(name, nameMax);
    RemoveStaleTemporaries(folder, prefix);

    bool inPlace = file.fd >= 0 && old.st_nlink > 1;
    std::string tempPath;
    Fd temp;
    if (!inPlace) {
        temp.fd = CreateTemporary(folder, prefix, tempPath);
        if (temp.fd < 0) {
            const int code = errno;
            // A folder this user may not write: a file in it that the user may write is still
            // written, as a plain write would.
            if (file.fd < 0 || created || (code != EACCES && code != EPERM)) {
                undoCreate();
                return FailErrno(error, file.fd < 0 ? folder : target, code);
            }
            inPlace = true;
        }
    }
    if (!inPlace && file.fd >= 0 && !created) {
        struct stat fresh {};
        if (::fstat(temp.fd, &fresh) != 0) {
            ::unlink(tempPath.c_str());
            return FailErrno(error, tempPath, errno);
        }
        // Another owner or a group the user may not give: only a write in place keeps them.
        const bool owned = (fresh.st_uid == old.st_uid && fresh.st_gid == old.st_gid) ||
                           ::fchown(temp.fd, old.st_uid == fresh.st_uid ? static_cast<uid_t>(-1) : old.st_uid,
                                    old.st_gid == fresh.st_gid ? static_cast<gid_t>(-1) : old.st_gid) == 0;
        if (!owned) {
            temp.Close();
            ::unlink(tempPath.c_str());
            inPlace = true;
        }
    }
    if (inPlace) return WriteInPlace(file.fd, old, bytes, target, error);

    auto discard = [&](const std::string& where) {
        const int code = errno;
        ::unlink(tempPath.c_str());
        undoCreate();
        return FailErrno(error, where, code);
    };
    if (!WriteAllAt(temp.fd, bytes, 0)) return discard(tempPath);
    if (::fsync(temp.fd) != 0) return discard(tempPath);
    // The old file's mode only now: until it is complete the copy is for its owner alone.
    if (file.fd >= 0 && !created && ::fchmod(temp.fd, old.st_mode & 07777) != 0) return discard(tempPath);
    if (!temp.Close()) return discard(tempPath);
    if (::rename(tempPath.c_str(), target.c_str()) != 0) return discard(target);
    SyncFolder(folder);
    return true;
}
