#include "params/ConfigFile.h"

#include "ui/RegularFile.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

constexpr char kEndOfText = 0x1A;  // the text-mode end of file

std::string SystemError(const std::string& what)
{
    return what + ": " + std::strerror(errno);
}

bool Fail(std::string* error, const std::string& message)
{
    if (error) *error = message;
    return false;
}

// A file descriptor closed on every path out.
struct Fd {
    int fd = -1;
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

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// A new file beside the target, created exclusively, with the permissions a new file gets.
int CreateTemporary(const std::filesystem::path& target, std::string& tempPath)
{
    static std::atomic<unsigned> counter{0};
    const std::string base = (target.parent_path() / ("." + target.filename().string())).string();
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = base + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

std::string ToConfigFileBytes(std::string_view reply)
{
    std::string out;
    out.reserve(reply.size() + reply.size() / 16);
    for (const char c : reply) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

std::string FromConfigFileBytes(std::string_view bytes)
{
    std::string text;
    for (std::size_t i = 0; i < bytes.size() && text.size() < kConfigFileReadLimit; ++i) {
        const char c = bytes[i];
        if (c == kEndOfText || c == '\0') break;
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;  // the LF follows
        text += c;
    }
    return text;
}

bool WriteConfigFile(const std::string& path, std::string_view reply, std::string* error)
{
    std::error_code ec;
    std::filesystem::path target(path);
    // Through a link to where it points: replacing the link itself would cut it.
    if (std::filesystem::is_symlink(target, ec)) {
        const std::filesystem::path resolved = std::filesystem::weakly_canonical(target, ec);
        if (ec) return Fail(error, path + ": " + ec.message());
        target = resolved;
    }
    if (target.filename().empty()) return Fail(error, path + ": not a file name");

    std::string tempPath;
    Fd temp{CreateTemporary(target, tempPath)};
    if (temp.fd < 0) return Fail(error, SystemError(target.parent_path().string()));
    auto discard = [&](const std::string& message) {
        ::unlink(tempPath.c_str());
        return Fail(error, message);
    };
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0) {
        if (!S_ISREG(old.st_mode)) return discard(target.string() + ": not a regular file");
        ::fchmod(temp.fd, old.st_mode & 07777);
    }
    if (!WriteAll(temp.fd, ToConfigFileBytes(reply))) return discard(SystemError(tempPath));
    if (::fsync(temp.fd) != 0) return discard(SystemError(tempPath));
    if (!temp.Close()) return discard(SystemError(tempPath));
    if (::rename(tempPath.c_str(), target.c_str()) != 0) return discard(SystemError(target.string()));
    return true;
}

std::optional<std::string> ReadConfigFile(const std::string& path, std::string* why)
{
    // Enough bytes for the text limit even if every byte pair were CR LF, and one more for a
    // CR LF across the end.
    const RegularFileText file = ReadRegularFile(path, 2 * kConfigFileReadLimit + 1, OverLimit::Cut);
    if (file.status != RegularFileText::Read) {
        if (why) *why = file.status == RegularFileText::Missing ? "no such file" : file.why;
        return std::nullopt;
    }
    return FromConfigFileBytes(file.text);
}

std::vector<FileFilter> ConfigFileFilters(int language)
{
    if (language == 0) return {{"cfg(*.cfg)", "*.cfg"}, {" All File(*.*)", "*.*"}};
    return {{"cfg文件(*.cfg)", "*.cfg"}, {"所有文件(*.*)", "*.*"}};
}

std::string DefaultConfigFileName(int ioModel)
{
    return ioModel == 1 ? "6350.cfg" : "6350_E.cfg";
}

std::string ConfigDialogFolder(const std::string& lastPath)
{
    std::error_code ec;
    if (!lastPath.empty()) {
        const std::filesystem::path folder = std::filesystem::path(lastPath).parent_path();
        if (!folder.empty() && std::filesystem::is_directory(folder, ec)) return folder.string();
    }
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir) return user->pw_dir;
    return std::filesystem::current_path(ec).string();
}
