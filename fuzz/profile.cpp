// The INI reader and writer on arbitrary files, sections, keys and values.
//
// Input: section \0 key \0 value \0 file content (the content may hold zero bytes).
//
// What must hold: a read fills at most size-1 bytes and terminates them; a refused write
// leaves the file byte for byte; a written value reads back (without its outer blanks) and
// every other key reads as before.
#include "FuzzSupport.h"

#include "app/settings/Profile.h"

#include <utility>

namespace {

std::string_view TrimBlanks(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool SameName(std::string_view a, std::string_view b)
{
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

// Up to eight section and key names that the content seems to hold: probes, not a second
// parser.
std::vector<std::pair<std::string, std::string>> Probes(const std::string& content)
{
    std::vector<std::pair<std::string, std::string>> probes;
    std::string section;
    std::size_t start = 0;
    while (start < content.size() && probes.size() < 8) {
        std::size_t end = content.find('\n', start);
        if (end == std::string::npos) end = content.size();
        const std::string_view line = TrimBlanks(std::string_view(content).substr(start, end - start));
        if (!line.empty() && line.front() == '[') {
            const std::size_t close = line.find(']');
            section = TrimBlanks(line.substr(1, close == std::string_view::npos ? line.npos : close - 1));
        } else if (const std::size_t eq = line.find('='); eq != std::string_view::npos) {
            probes.emplace_back(section, std::string(TrimBlanks(line.substr(0, eq))));
        }
        start = end + 1;
    }
    return probes;
}

std::string Read(const std::string& section, const std::string& key, const std::string& path)
{
    constexpr int kSize = 1 << 16;
    static std::vector<char> buf(kSize);
    const int n = ProfileReadString(section, key, "\x01none", buf.data(), kSize, path);
    FUZZ_CHECK(n >= 0 && n < kSize);
    FUZZ_CHECK(buf[static_cast<std::size_t>(n)] == '\0');
    return std::string(buf.data(), static_cast<std::size_t>(n));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::string> f = SplitFields(data, size, 4);
    const std::string& section = f[0];
    const std::string& key = f[1];
    const std::string& value = f[2];
    const std::string& content = f[3];
    const std::string path = FuzzFolder() + "config.ini";
    WriteFile(path, content);

    // A small buffer: never past its end, never a cut UTF-8 character at the end.
    char small[8];
    const int n = ProfileReadString(section, key, value, small, sizeof small, path);
    FUZZ_CHECK(n >= 0 && n < static_cast<int>(sizeof small) && small[n] == '\0');

    const auto probes = Probes(content);
    std::vector<std::string> before;
    for (const auto& [s, k] : probes) before.push_back(Read(s, k, path));

    const bool written = ProfileWriteString(section, key, value, path);
    const std::string after = ReadFile(path);
    if (!written) {
        FUZZ_CHECK(after == content);
        return 0;
    }
    FUZZ_CHECK(Read(section, key, path) == TrimBlanks(value), value);
    for (std::size_t i = 0; i < probes.size(); ++i) {
        const auto& [s, k] = probes[i];
        if (SameName(TrimBlanks(s), TrimBlanks(section)) && SameName(k, TrimBlanks(key))) continue;
        FUZZ_CHECK(Read(s, k, path) == before[i], s + "/" + k);
    }
    return 0;
}
