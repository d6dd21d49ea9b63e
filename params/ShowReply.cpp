/*
 * Turns the device's text reply into values of the parameter table. ReadShowReply does the work:
 * it finds the start label, copies a bounded stretch from there and looks up each row's label in
 * that copy. ParseShowReply reduces its result to the found flag, and RowsInReply runs the same
 * parse on a copy of the table to learn which rows it would set.
 */
#include "params/ShowReply.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace {

constexpr std::size_t kWorkingCopySize = kShowReadLimit + 1;  // one byte stays zero
constexpr std::size_t kValueLimit = kLongestReplyValue + 1;   // values this long do not fit the value buffer

constexpr std::string_view kStartLabel = "Access Point Name:";
constexpr std::string_view kCdmaStartLabel = "Whether module using CDMA mode:";
constexpr std::string_view kBg36Marker = "RF MODEL: BG36\r\n";

bool IsBlank(char c)
{
    return c == ' ';
}

}  // namespace

bool ParseShowReply(const char* text, std::size_t length, CParameterTable& table, bool& bg36)
{
    return ReadShowReply(text, length, table, bg36).found;
}

ShowReplyRead ReadShowReply(const char* text, std::size_t length, CParameterTable& table, bool& bg36)
{
    ShowReplyRead read;
    if (text == nullptr) return read;
    // The reply is a terminated text: a zero byte ends it even inside the given length.
    std::string_view reply(text, length);
    if (const std::size_t nul = reply.find('\0'); nul != std::string_view::npos) reply = reply.substr(0, nul);

    std::size_t start = reply.find(kStartLabel);
    if (start == std::string_view::npos) start = reply.find(kCdmaStartLabel);
    if (start == std::string_view::npos) return read;
    read.found = true;
    // Measured after the zero-byte cut: 8191 bytes from the label on still count as whole, 8192 as
    // cut.
    read.cut = reply.size() - start > kShowReadLimit;

    std::array<char, kWorkingCopySize> work{};
    const std::size_t copied = std::min(reply.size() - start, kShowReadLimit);
    std::memcpy(work.data(), reply.data() + start, copied);
    const std::string_view copy(work.data(), copied);

    bg36 = copy.find(kBg36Marker) != std::string_view::npos;

    std::size_t lastAt = 0;
    for (auto& [name, row] : table) {
        if (row.label.empty()) continue;
        // Each search starts at the top of the copy, so the text may hold the rows in another
        // order than the table.
        const std::size_t at = copy.find(row.label);
        if (at == std::string_view::npos) continue;
        // The first label found may stand at position 0, which is not greater than lastAt; the
        // empty lastRow lets it through.
        if (read.lastRow.empty() || at > lastAt) {
            lastAt = at;
            read.lastRow = name;
        }
        std::size_t begin = at + row.label.size();
        const std::size_t lineEnd = copy.find("\r\n", begin);
        // An unfinished line may hold only part of its value: it counts for lastRow, but not for
        // rows.
        if (lineEnd == std::string_view::npos) continue;
        while (begin < lineEnd && IsBlank(copy[begin])) ++begin;
        std::size_t end = lineEnd;
        while (end > begin && (IsBlank(copy[end - 1]) || copy[end - 1] == '\r')) --end;
        // 99 characters are stored, 100 are not. An empty value is stored and counted as well.
        if (end - begin >= kValueLimit) continue;
        row.value.assign(copy.data() + begin, end - begin);
        ++read.rows;
    }
    return read;
}

std::set<std::string> RowsInReply(const char* text, std::size_t length, const CParameterTable& table)
{
    // A value the parse never stores: it keeps no value of kValueLimit characters or more.
    const std::string unset(kValueLimit, 'x');
    // The parse writes into its table, so it gets a copy; a row still holding the filler
    // afterwards was not set.
    CParameterTable probe = table;
    for (auto& [name, row] : probe) row.value = unset;
    bool bg36 = false;
    std::set<std::string> rows;
    if (!ParseShowReply(text, length, probe, bg36)) return rows;
    for (const auto& [name, row] : probe)
        if (row.value != unset) rows.insert(name);
    return rows;
}
