/*
 * Names, writes and lists configuration files in a folder. A name is built from the device type,
 * the identity and, for backups, a UTC stamp. WriteBackup passes such a name maker to
 * WriteNewConfigFile, which makes the folder, claims the first free name with an empty file and
 * then has WriteConfigFile fill it. ListBackups reads the stamp and the attempt number back out of
 * the names to sort them, so BackupFileName and TimeOfName must keep to the same format.
 */
#include "params/Backups.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "app/settings/Settings.h"
#include "params/ConfigFile.h"
#include "params/ParameterTable.h"

namespace {

constexpr std::size_t kNamePartLimit = 32;

// Works byte by byte: "AB 1/2" becomes "AB_1_2", and a two-byte UTF-8 letter becomes two
// underscores. An empty text, or one like "..", gives the `missing` word instead.
std::string NamePart(const std::string& text, const char* missing)
{
    std::string part;
    for (const char c : text) {
        if (part.size() == kNamePartLimit) break;
        const bool plain =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
        part += plain ? c : '_';
    }
    // A name part of dots alone would read as a folder.
    if (part.empty() || part.find_first_not_of('.') == std::string::npos) return missing;
    return part;
}

std::string ValueOf(const CParameterTable& table, const char* name)
{
    const auto* row = table.FindParameter(name);
    return row ? row->value : std::string();
}

std::string UtcStamp(std::time_t utc)
{
    std::tm tm{};
    gmtime_r(&utc, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &tm);
    return text;
}

// The time of a name made by BackupFileName, or -1; and which attempt of that second it was.
std::time_t TimeOfName(const std::string& name, int& attempt)
{
    // ..._YYYYMMDDTHHMMSSZ[-n].cfg
    attempt = 0;
    // The last Z is the one that ends the stamp, as a device type or id before it may hold a Z
    // too. The 15 characters before it are eight of date, the T and six of time.
    const std::size_t z = name.rfind('Z');
    if (z == std::string::npos || z < 15) return -1;
    const std::string stamp = name.substr(z - 15, 16);
    std::tm tm{};
    const char* end = strptime(stamp.c_str(), "%Y%m%dT%H%M%SZ", &tm);
    if (!end || *end) return -1;
    // The number as written in the name: "...Z-2.cfg" gives 2, and a name without a suffix stays
    // at 0.
    if (name.compare(z + 1, 1, "-") == 0) attempt = std::atoi(name.c_str() + z + 2);
    // timegm reads the fields as UTC, as gmtime_r wrote them; mktime would shift the time by the
    // local zone.
    return timegm(&tm);
}

// Makes the folder and its missing parents, the new ones for this user alone.
bool MakeFolder(const std::filesystem::path& folder, std::string& error)
{
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec)) return true;
    // Parents come first, since mkdir makes one level only. For a path ending in a slash,
    // parent_path is the same folder without it, so the recursion has already made the folder and
    // the mkdir below meets EEXIST.
    if (folder.has_parent_path() && folder.parent_path() != folder && !MakeFolder(folder.parent_path(), error))
        return false;
    // EEXIST also covers another run that made the folder after the check above.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        error = folder.string() + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace

std::string BackupFolder()
{
    return UserDataFolder() + kToolFolderName + "/backups/";
}

const std::vector<std::string>& IdentityRows()
{
    static const std::vector<std::string> rows = {"Modem'sID number", "Dtu manage id"};
    return rows;
}

BackupIdentity BackupIdentityOf(const CParameterTable& table)
{
    BackupIdentity identity{ValueOf(table, "Device Type"), ""};
    // The first row with a value wins, so the order in IdentityRows is the order of preference.
    for (const std::string& row : IdentityRows())
        if (identity.id.empty()) identity.id = ValueOf(table, row.c_str());
    return identity;
}

std::string BackupFileName(const BackupIdentity& identity, std::time_t utc, int attempt)
{
    std::string name = NamePart(identity.deviceType, "device");
    if (!identity.id.empty()) name += "_" + NamePart(identity.id, "id");
    name += "_" + UtcStamp(utc);
    // The second try, attempt 1, gets "-2"; the first has no suffix.
    if (attempt > 0) name += "-" + std::to_string(attempt + 1);
    return name + ".cfg";
}

std::string CollectedFileName(const BackupIdentity& identity, int attempt)
{
    std::string name = NamePart(identity.deviceType, "device");
    if (!identity.id.empty()) name += "_" + NamePart(identity.id, "id");
    if (attempt > 0) name += "-" + std::to_string(attempt + 1);
    return name + ".cfg";
}

BackupResult WriteBackup(const std::string& folder, std::string_view reply, const BackupIdentity& identity,
                         std::time_t now)
{
    return WriteNewConfigFile(folder, reply, [&](int attempt) { return BackupFileName(identity, now, attempt); });
}

BackupResult WriteNewConfigFile(const std::string& folder, std::string_view reply,
                                const std::function<std::string(int attempt)>& nameOf)
{
    BackupResult result;
    if (folder.empty()) {
        result.error = "no folder for backups";
        return result;
    }
    if (!MakeFolder(folder, result.error)) return result;
    // The name is taken by an empty file of this user's alone first, so that two runs at once
    // (two devices of one identity, in one second) never write over each other's file.
    std::string path;
    for (int attempt = 0; attempt < 100 && path.empty(); ++attempt) {
        const std::string candidate = (std::filesystem::path(folder) / nameOf(attempt)).string();
        // O_EXCL makes the check and the creation one step: just one process can get a given name,
        // and the others see EEXIST and try the next attempt.
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0) {
            ::close(fd);
            path = candidate;
        } else if (errno != EEXIST) {
            result.error = candidate + ": " + std::strerror(errno);
            return result;
        }
    }
    if (path.empty()) {
        result.error = folder + ": no free name";
        return result;
    }
    std::string error;
    // On failure the claimed file is removed, so that no empty or partial backup stays in the
    // list.
    if (!WriteConfigFile(path, reply, &error)) {
        ::unlink(path.c_str());
        result.error = error;
        return result;
    }
    result.path = path;
    return result;
}

std::vector<BackupEntry> ListBackups(const std::string& folder)
{
    struct Found {
        BackupEntry entry;
        int attempt;
        std::string name;
    };
    std::vector<Found> found;
    std::error_code ec;
    // With the error code given, a folder that can't be opened yields no entries instead of an
    // exception, so the list is empty.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".cfg" || !entry.is_regular_file(ec)) continue;
        int attempt = 0;
        std::time_t time = TimeOfName(name, attempt);
        if (time < 0) {
            struct stat st {};
            time = ::stat(entry.path().c_str(), &st) == 0 ? st.st_mtime : 0;
        }
        found.push_back({{entry.path().string(), time}, attempt, name});
    }
    // Attempts are compared as numbers, so within one second "-10" comes before "-9"; by name
    // alone "-9" would count as the later one.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        if (a.entry.time != b.entry.time) return a.entry.time > b.entry.time;
        if (a.attempt != b.attempt) return a.attempt > b.attempt;
        return a.name > b.name;
    });
    std::vector<BackupEntry> list;
    list.reserve(found.size());
    for (Found& f : found) list.push_back(std::move(f.entry));
    return list;
}
