#include "params/ReplyEdit.h"

#include "params/ParameterTable.h"
#include "params/ShowReply.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

struct Span {
    std::size_t begin;
    std::size_t end;
    const std::string* name;
    const std::string* value;  // nullptr: the row's line goes
};

// Where the parse reads the row's value in the reply: after the first occurrence of its label
// from the start label on, blanks around it left out; false when the parse reads none. With
// `line`, the row's whole line instead: its label and value with one line end (a label that
// starts with a line end takes that one, else the line's own).
bool ValueSpan(std::string_view reply, std::size_t start, const ParameterRow& row, std::size_t& begin, std::size_t& end,
               bool line = false)
{
    if (row.label.empty()) return false;
    const std::string_view read = reply.substr(start, kShowReadLimit);
    const std::size_t at = read.find(row.label);
    if (at == std::string_view::npos) return false;
    begin = at + row.label.size();
    const std::size_t lineEnd = read.find("\r\n", begin);
    if (lineEnd == std::string_view::npos) return false;
    if (line) {
        begin = at + start;
        end = (row.label.compare(0, 2, "\r\n") == 0 ? lineEnd : lineEnd + 2) + start;
        return true;
    }
    while (begin < lineEnd && read[begin] == ' ') ++begin;
    end = lineEnd;
    while (end > begin && (read[end - 1] == ' ' || read[end - 1] == '\r')) --end;
    begin += start;
    end += start;
    return true;
}

std::size_t StartOf(std::string_view reply)
{
    const std::size_t start = reply.find("Access Point Name:");
    return start != std::string_view::npos ? start : reply.find("Whether module using CDMA mode:");
}

}  // namespace

ReplyEdit ReplyWithValues(std::string_view reply, const std::vector<std::pair<std::string, std::string>>& values,
                          const std::vector<std::string>& without)
{
    ReplyEdit edit;
    if (const std::size_t nul = reply.find('\0'); nul != std::string_view::npos) reply = reply.substr(0, nul);
    CParameterTable table;
    table.BuildParameterTable();
    const std::size_t start = StartOf(reply);
    std::vector<Span> spans;
    for (const auto& [name, value] : values) {
        const ParameterRow* row = table.FindParameter(name);
        Span span{0, 0, &name, &value};
        if (!row || start == std::string_view::npos || !ValueSpan(reply, start, *row, span.begin, span.end)) {
            edit.refused = name;
            return edit;
        }
        spans.push_back(span);
    }
    for (const std::string& name : without) {
        const ParameterRow* row = table.FindParameter(name);
        Span span{0, 0, &name, nullptr};
        if (!row || start == std::string_view::npos || !ValueSpan(reply, start, *row, span.begin, span.end, true))
            continue;
        spans.push_back(span);
    }
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.begin < b.begin; });
    std::size_t from = 0;
    for (const Span& span : spans) {
        // Two rows read from one place (one label inside another): one value cannot be both.
        if (span.begin < from) {
            edit.refused = *span.name;
            return edit;
        }
        edit.text.append(reply.substr(from, span.begin - from));
        if (span.value) edit.text.append(*span.value);
        from = span.end;
    }
    edit.text.append(reply.substr(from));

    // What a load would read from the new text, against what was asked.
    CParameterTable before = table;
    CParameterTable after = table;
    bool bg36 = false;
    ReadShowReply(reply.data(), reply.size(), before, bg36);
    const ShowReplyRead read = ReadShowReply(edit.text.data(), edit.text.size(), after, bg36);
    std::map<std::string, std::string> asked(values.begin(), values.end());
    const std::set<std::string> carried = RowsInReply(edit.text.data(), edit.text.size(), table);
    for (const std::string& name : without)
        if (carried.count(name)) {
            edit.refused = name;
            return edit;
        }
    for (const auto& [name, row] : before) {
        if (std::find(without.begin(), without.end(), name) != without.end()) continue;
        const auto it = asked.find(name);
        const std::string& wanted = it != asked.end() ? it->second : row.value;
        const ParameterRow* got = after.FindParameter(name);
        if (got && got->value == wanted) continue;
        // Which value did it: the row's own, else the last one set before the row's label.
        if (it != asked.end()) {
            edit.refused = name;
        } else {
            const std::size_t label = reply.find(row.label, start);
            edit.refused = *spans.front().name;
            for (const Span& span : spans)
                if (span.begin <= label) edit.refused = *span.name;
        }
        return edit;
    }
    if (read.cut && !spans.empty()) edit.refused = *spans.back().name;
    return edit;
}
