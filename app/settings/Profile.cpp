#include "app/settings/Profile.h"

#include "ui/RegularFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

// One line of the file: its bytes without the line end, and the line end itself.
struct Line {
    std::string text;
    std::string end;  // "\n", "\r\n" or "" for a last line without one
};

struct ParsedFile {
    std::string bom;
    std::vector<Line> lines;
};

// Far beyond any settings or language file.
constexpr std::size_t kMaxFileBytes = 1 << 20;

// Says once per path, on stderr, why a file that is there is not used.
void ReportUnused(const std::string& path, const std::string& why)
{
    static std::mutex mutex;
    static std::set<std::string> reported;
    std::lock_guard lock(mutex);
    if (reported.insert(path).second)
        std::fprintf(stderr, "dtu-config: %s %s, so it is not used\n", path.c_str(), why.c_str());
}

// The file's content, or nothing when it is missing or is not a regular file of a sane size
// (a folder, a FIFO, a device, a link to one of them): such a file counts as missing.
std::optional<std::string> ReadFile(const std::string& path, bool* refused = nullptr)
{
    RegularFileText file = ReadRegularFile(path, kMaxFileBytes);
    if (refused) *refused = file.status == RegularFileText::Refused;
    if (file.status == RegularFileText::Refused) ReportUnused(path, file.why);
    if (file.status != RegularFileText::Read) return std::nullopt;
    return std::move(file.text);
}

ParsedFile SplitLines(std::string_view content)
{
    ParsedFile file;
    if (content.substr(0, kBom.size()) == kBom) {
        file.bom = kBom;
        content.remove_prefix(kBom.size());
    }
    while (!content.empty()) {
        const std::size_t lf = content.find('\n');
        Line line;
        if (lf == std::string_view::npos) {
            line.text = content;
            content = {};
            // A CR at the very end of the file ends the last line, as a CR LF would.
            if (!line.text.empty() && line.text.back() == '\r') {
                line.text.pop_back();
                line.end = "\r";
            }
        } else {
            std::size_t textEnd = lf;
            if (textEnd > 0 && content[textEnd - 1] == '\r') --textEnd;
            line.text = content.substr(0, textEnd);
            line.end = content.substr(textEnd, lf + 1 - textEnd);
            content.remove_prefix(lf + 1);
        }
        file.lines.push_back(std::move(line));
    }
    return file;
}

// What a line is, by the rules in the header.
struct LineInfo {
    enum Kind { Other, Section, Key } kind = Other;
    std::string_view name;    // section or key name, trimmed
    std::size_t valueAt = 0;  // Key: offset of the value's first byte in the line
    std::string_view value;   // Key: trimmed value
};

LineInfo Classify(std::string_view text)
{
    LineInfo info;
    const std::string_view t = Trim(text);
    if (t.empty() || t.front() == ';' || t.front() == '#') return info;
    if (t.front() == '[') {
        std::string_view inner = t.substr(1);
        const std::size_t close = inner.find(']');
        if (close != std::string_view::npos) inner = inner.substr(0, close);
        info.kind = LineInfo::Section;
        info.name = Trim(inner);
        return info;
    }
    const std::size_t eq = text.find('=');
    if (eq == std::string_view::npos) return info;
    info.kind = LineInfo::Key;
    info.name = Trim(text.substr(0, eq));
    std::size_t at = eq + 1;
    while (at < text.size() && IsBlank(text[at])) ++at;
    info.valueAt = at;
    info.value = Trim(text.substr(at));
    return info;
}

// Where a key sits in the file.
struct KeyPlace {
    std::optional<std::size_t> keyLine;      // the first matching key line
    std::optional<std::size_t> insertAfter;  // last key line (or header) of the first matching section
};

KeyPlace Locate(const ParsedFile& file, std::string_view section, std::string_view key)
{
    KeyPlace place;
    bool inSection = false;
    bool inFirstSection = false;
    for (std::size_t i = 0; i < file.lines.size(); ++i) {
        const LineInfo info = Classify(file.lines[i].text);
        if (info.kind == LineInfo::Section) {
            inSection = SameName(info.name, section);
            inFirstSection = inSection && !place.insertAfter;
            if (inFirstSection) place.insertAfter = i;
        } else if (info.kind == LineInfo::Key && inSection) {
            if (inFirstSection) place.insertAfter = i;
            if (!place.keyLine && SameName(info.name, key)) place.keyLine = i;
        }
    }
    return place;
}

bool IsContinuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Bytes in the UTF-8 sequence that this lead byte starts (1 for ASCII and for bytes that
// start none).
std::size_t SequenceLength(char lead)
{
    const unsigned char b = static_cast<unsigned char>(lead);
    if (b >= 0xF0 && b <= 0xF7) return 4;
    if (b >= 0xE0) return 3;
    if (b >= 0xC0) return 2;
    return 1;
}

// The longest prefix of s with at most limit bytes that does not end inside a UTF-8
// character. Text that is not UTF-8 is cut at the limit.
std::size_t Utf8CutLength(std::string_view s, std::size_t limit)
{
    if (s.size() <= limit || !IsContinuation(s[limit])) return std::min(s.size(), limit);
    std::size_t lead = limit;
    while (lead > 0 && limit - lead < 3 && IsContinuation(s[lead])) --lead;
    if (!IsContinuation(s[lead]) && lead + SequenceLength(s[lead]) > limit) return lead;
    return limit;
}

bool HasLineBreak(std::string_view s)
{
    return s.find_first_of("\r\n") != std::string_view::npos;
}

bool WriteFileReplacing(const std::string& path, const std::string& content)
{
    // Write a new file of our own beside it and rename, so a failed write never leaves half a
    // file and nothing that already stands at the temporary name is written through.
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return false;
    bool ok = true;
    for (std::size_t done = 0; ok && done < content.size();) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<std::size_t>(n);
    }
    // mkstemp makes the file for its owner only: keep the file's own rights, or the usual ones.
    struct stat old {};
    const mode_t mode = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    ok = ::fchmod(fd, mode) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace

int ProfileReadString(const std::string& section, const std::string& key, const std::string& def, char* buf, int size,
                      const std::string& path)
{
    if (buf == nullptr || size <= 0) return 0;

    std::string value = def;
    if (const std::optional<std::string> content = ReadFile(path)) {
        const ParsedFile file = SplitLines(*content);
        const KeyPlace place = Locate(file, Trim(section), Trim(key));
        if (place.keyLine) value = Classify(file.lines[*place.keyLine].text).value;
    }

    const std::size_t n = Utf8CutLength(value, static_cast<std::size_t>(size) - 1);
    std::memcpy(buf, value.data(), n);
    buf[n] = '\0';
    return static_cast<int>(n);
}

std::string ProfileReadString(const std::string& section, const std::string& key, const std::string& def, int size,
                              const std::string& path)
{
    if (size <= 0) return {};
    std::vector<char> buf(static_cast<std::size_t>(size));
    const int n = ProfileReadString(section, key, def, buf.data(), size, path);
    return std::string(buf.data(), static_cast<std::size_t>(n));
}

bool ProfileWriteString(const std::string& section, const std::string& key, const std::string& value,
                        const std::string& path)
{
    const std::string_view sectionName = Trim(section);
    const std::string_view keyName = Trim(key);
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value) ||
        sectionName.find(']') != std::string_view::npos || keyName.empty() ||
        keyName.find('=') != std::string_view::npos || keyName.front() == '[' || keyName.front() == ';' ||
        keyName.front() == '#')
        return false;

    // A file that is there but cannot be used must not be replaced by a new one.
    bool refused = false;
    const std::optional<std::string> content = ReadFile(path, &refused);
    if (refused) return false;
    ParsedFile file = SplitLines(content ? *content : std::string());

    std::string eol = "\n";
    for (const Line& line : file.lines)
        if (line.end == "\n" || line.end == "\r\n") {
            eol = line.end;
            break;
        }
    // A line that gets a line after it needs a whole line end first.
    const auto endLine = [&eol](Line& line) {
        if (line.end.empty()) line.end = eol;
        else if (line.end == "\r") line.end = "\r\n";
    };
    const std::string_view trimmedValue = Trim(value);

    const KeyPlace place = Locate(file, sectionName, keyName);
    if (place.keyLine) {
        Line& line = file.lines[*place.keyLine];
        const LineInfo info = Classify(line.text);
        line.text = line.text.substr(0, info.valueAt) + std::string(trimmedValue);
    } else {
        Line keyLine{std::string(keyName) + "=" + std::string(trimmedValue), eol};
        if (place.insertAfter) {
            endLine(file.lines[*place.insertAfter]);
            file.lines.insert(file.lines.begin() + static_cast<std::ptrdiff_t>(*place.insertAfter) + 1,
                              std::move(keyLine));
        } else {
            if (!file.lines.empty()) endLine(file.lines.back());
            file.lines.push_back(Line{"[" + std::string(sectionName) + "]", eol});
            file.lines.push_back(std::move(keyLine));
        }
    }

    std::string out = file.bom;
    for (const Line& line : file.lines) out += line.text + line.end;
    return WriteFileReplacing(path, out);
}
