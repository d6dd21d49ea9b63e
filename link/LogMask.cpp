/*
 * Hides secret values in two kinds of text, both driven by the terms SecretTermsFromTable
 * collects. MaskCommand works on a complete command and keeps no state. LogMasker works on a
 * stream: Feed keeps a short tail of the current line, TermEndsLine compares it with the terms,
 * and once one matches FeedMasked takes each character until CR LF ends the value. That state
 * lasts between Feed calls, so blocks must be fed in the order received.
 */
#include "link/LogMask.h"

#include "params/ParameterTable.h"
#include "params/Secrets.h"

#include <algorithm>

namespace {
bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// Blanks may stand anywhere in a command the device reads ("AT+PASSWORD = x").
bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

char Upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// A command name as it is compared: without blanks, in capitals.
std::string CompactUpper(std::string_view text)
{
    std::string out;
    for (const char c : text)
        if (!IsBlank(c)) out += Upper(c);
    return out;
}

std::string WithoutLeadingLineEnds(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && IsLineEnd(text[i])) ++i;
    return text.substr(i);
}
}  // namespace

SecretTerms SecretTermsFromTable(const CParameterTable& table)
{
    SecretTerms terms;
    for (const auto& [name, row] : table) {
        if (!IsSecretParameter(name)) continue;
        if (!row.command.empty()) terms.commands.push_back(row.command);
        // Feed empties its line tail at a CR or LF, so a label that still began with one could
        // never match.
        std::string label = WithoutLeadingLineEnds(row.label);
        if (!label.empty()) terms.labels.push_back(std::move(label));
    }
    return terms;
}

std::string MaskCommand(const std::string& command, const SecretTerms& terms)
{
    std::vector<std::string> marks;
    for (const std::string& secret : terms.commands)
        if (!secret.empty()) marks.push_back(CompactUpper(secret) + "=");
    std::string out;
    out.reserve(command.size());
    // "<=" lets a command that ends in a line end run one last, empty line, which leaves through
    // the break below; an empty command does the same.
    for (std::size_t start = 0; start <= command.size();) {
        std::size_t end = start;
        while (end < command.size() && !IsLineEnd(command[end])) ++end;
        const std::string_view line = std::string_view(command).substr(start, end - start);
        // The line without its blanks, with where each of its characters stands in the line.
        std::string compact;
        std::vector<std::size_t> at;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (IsBlank(line[i])) continue;
            compact += Upper(line[i]);
            at.push_back(i);
        }
        // Example: "at+Password = x" compacts to "AT+PASSWORD=X". The mark "AT+PASSWORD=" is found
        // at 0 and its "=" is compact character 11, which stands at 12 in the line, so cut is 13
        // and the result is "at+Password =******". With several marks the earliest cut wins; with
        // an empty value nothing is added.
        std::size_t cut = line.size();  // the value starts after the first secret's "="
        for (const std::string& mark : marks) {
            const std::size_t found = compact.find(mark);
            if (found != std::string::npos) cut = std::min(cut, at[found + mark.size() - 1] + 1);
        }
        out += line.substr(0, cut);
        if (cut < line.size()) out += kMaskedValue;
        if (end == command.size()) break;
        out += command[end];
        start = end + 1;
    }
    return out;
}

LogMasker::LogMasker(const SecretTerms& terms)
{
    for (const std::string& label : terms.labels)
        if (!label.empty()) m_terms.push_back({label, false});
    for (const std::string& command : terms.commands)
        if (!command.empty()) m_terms.push_back({CompactUpper(command) + "=", true});
    for (const Term& term : m_terms) {
        m_longest = std::max(m_longest, term.text.size());
        // Feed looks at this set first, so the comparison with every term runs only for a
        // character that can end one.
        if (m_lastChars.find(term.text.back()) == std::string::npos) m_lastChars += term.text.back();
    }
}

void LogMasker::Reset()
{
    m_line.clear();
    m_compact.clear();
    m_masking = false;
    m_maskShown = false;
    m_pendingCr = false;
}

bool LogMasker::TermEndsLine() const
{
    for (const Term& term : m_terms) {
        // A label as the parser matches it; a command however it is spaced and cased.
        const std::string& line = term.anyCase ? m_compact : m_line;
        if (line.size() < term.text.size()) continue;
        if (std::string_view(line).substr(line.size() - term.text.size()) == term.text) return true;
    }
    return false;
}

void LogMasker::FeedMasked(char c, bool shown, std::string& out)
{
    // The CR held back from the previous character is settled here: with an LF it ends the value,
    // and both are written only now. An empty value therefore shows as a bare line end, without a
    // mask.
    if (m_pendingCr) {
        m_pendingCr = false;
        if (c == '\n') {
            if (shown) out += "\r\n";
            Reset();
            return;
        }
        // The CR was part of the value.
        if (shown && !m_maskShown) out += kMaskedValue;
        // Set even when nothing was shown, so a value that began after a zero byte gets no late
        // mask.
        m_maskShown = true;
    }
    if (c == '\r') {
        // Held in a member because the LF may come only with the next block.
        m_pendingCr = true;
        return;
    }
    // Blanks before the value stay; the value itself shows as the mask, once.
    if (!m_maskShown && c == ' ') {
        if (shown) out += c;
        return;
    }
    if (shown && !m_maskShown) out += kMaskedValue;
    m_maskShown = true;
}

std::string LogMasker::Feed(std::string_view block)
{
    // Without a zero byte this is npos, which makes substr take the whole block and keeps every
    // index below it shown.
    const std::size_t zero = block.find('\0');
    if (m_terms.empty()) return std::string(block.substr(0, zero));
    std::string out;
    out.reserve(block.size());
    for (std::size_t i = 0; i < block.size(); ++i) {
        const bool shown = i < zero;
        // The receive buffer stores a zero byte as a blank.
        const char c = block[i] == '\0' ? ' ' : block[i];
        if (m_masking) {
            FeedMasked(c, shown, out);
            continue;
        }
        if (shown) out += c;
        if (IsLineEnd(c)) {
            m_line.clear();
            m_compact.clear();
            continue;
        }
        m_line += c;
        // A term is compared with the end of the line only, so a tail as long as the longest term
        // is enough, however long the line grows.
        if (m_line.size() > m_longest) m_line.erase(0, m_line.size() - m_longest);
        if (!IsBlank(c)) m_compact += Upper(c);
        if (m_compact.size() > m_longest) m_compact.erase(0, m_compact.size() - m_longest);
        if (m_lastChars.find(c) != std::string::npos && TermEndsLine()) {
            m_masking = true;
            m_maskShown = false;
            m_pendingCr = false;
        }
    }
    return out;
}
