/*
 * Converts device replies to and from their on-disk form and supplies the defaults for the file
 * dialogs. Saving translates the whole reply in memory and hands it to WriteRegularFile; loading
 * takes a bounded read from ReadRegularFile and undoes the translation.
 */
#include "params/ConfigFile.h"

#include "ui/RegularFile.h"
#include "ui/RegularFileWrite.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace {

constexpr char kEndOfText = 0x1A;  // the text-mode end of file

}  // namespace

std::string ToConfigFileBytes(std::string_view reply)
{
    std::string out;
    // The extra sixteenth is only an estimate of the CRs to be added; with more line ends the
    // string grows by itself.
    out.reserve(reply.size() + reply.size() / 16);
    for (const char c : reply) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

std::string FromConfigFileBytes(std::string_view bytes, bool* cut)
{
    std::string text;
    std::size_t i = 0;
    for (; i < bytes.size() && text.size() < kConfigFileReadLimit; ++i) {
        const char c = bytes[i];
        if (c == kEndOfText || c == '\0') break;
        // Only the CR directly before an LF is dropped: CR CR LF keeps its first CR and becomes CR
        // LF again.
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;  // the LF follows
        text += c;
    }
    // The loop can stop at the limit without looking at the next byte, so an end marker there is
    // checked here: 8192 bytes of text followed by 0x1A do not count as cut.
    if (cut) {
        // More text after the limit.
        const std::string_view rest = bytes.substr(std::min(i, bytes.size()));
        *cut = text.size() >= kConfigFileReadLimit && !rest.empty() && rest[0] != kEndOfText && rest[0] != '\0';
    }
    return text;
}

bool WriteConfigFile(const std::string& path, std::string_view reply, std::string* error)
{
    return WriteRegularFile(path, ToConfigFileBytes(reply), error);
}

std::optional<std::string> ReadConfigFile(const std::string& path, std::string* why, bool* cut)
{
    // Enough bytes for the text limit even if every byte pair were CR LF, and one more for a
    // CR LF across the end.
    const RegularFileText file = ReadRegularFile(path, 2 * kConfigFileReadLimit + 1, OverLimit::Cut);
    if (file.status != RegularFileText::Read) {
        if (why) *why = file.status == RegularFileText::Missing ? "no such file" : file.why;
        return std::nullopt;
    }
    return FromConfigFileBytes(file.text, cut);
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
        // A bare file name has an empty parent, and a remembered folder may be gone by now; both
        // fall through to the home folder. Passing ec keeps a failed check from throwing.
        if (!folder.empty() && std::filesystem::is_directory(folder, ec)) return folder.string();
    }
    // An empty HOME counts as unset, then the user database is asked, and the current directory is
    // the last resort.
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir) return user->pw_dir;
    return std::filesystem::current_path(ec).string();
}
