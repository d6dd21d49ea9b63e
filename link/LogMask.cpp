#include "link/LogMask.h"

#include "params/ParameterTable.h"
#include "params/Secrets.h"

#include <algorithm>

namespace {
bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

std::string UpperAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

bool SameAnyCase(std::string_view a, std::string_view b)
{
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return upper(x) == upper(y); });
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
        std::string label = WithoutLeadingLineEnds(row.label);
        if (!label.empty()) terms.labels.push_back(std::move(label));
    }
    return terms;
}

std::string MaskCommand(const std::string& command, const SecretTerms& terms)
{
    std::string out = command;
    for (const std::string& secret : terms.commands) {
        if (secret.empty()) continue;
        const std::string mark = UpperAscii(secret + "=");
        std::size_t pos = 0;
        while ((pos = UpperAscii(out).find(mark, pos)) != std::string::npos) {
            const std::size_t start = pos + mark.size();
            std::size_t end = start;
            while (end < out.size() && !IsLineEnd(out[end])) ++end;
            if (end > start) out.replace(start, end - start, kMaskedValue);
            pos = start;
        }
    }
    return out;
}

LogMasker::LogMasker(const SecretTerms& terms)
{
    for (const std::string& label : terms.labels)
        if (!label.empty()) m_terms.push_back({label, false});
    for (const std::string& command : terms.commands)
        if (!command.empty()) m_terms.push_back({command + "=", true});
    for (const Term& term : m_terms) {
        m_longest = std::max(m_longest, term.text.size());
        if (m_lastChars.find(term.text.back()) == std::string::npos) m_lastChars += term.text.back();
    }
}

void LogMasker::Reset()
{
    m_line.clear();
    m_masking = false;
    m_maskShown = false;
    m_pendingCr = false;
}

bool LogMasker::TermEndsLine() const
{
    for (const Term& term : m_terms) {
        if (m_line.size() < term.text.size()) continue;
        const std::string_view tail = std::string_view(m_line).substr(m_line.size() - term.text.size());
        if (term.anyCase ? SameAnyCase(tail, term.text) : tail == term.text) return true;
    }
    return false;
}

void LogMasker::FeedMasked(char c, bool shown, std::string& out)
{
    if (m_pendingCr) {
        m_pendingCr = false;
        if (c == '\n') {
            if (shown) out += "\r\n";
            Reset();
            return;
        }
        // The CR was part of the value.
        if (shown && !m_maskShown) out += kMaskedValue;
        m_maskShown = true;
    }
    if (c == '\r') {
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
            continue;
        }
        m_line += c;
        if (m_line.size() > m_longest) m_line.erase(0, m_line.size() - m_longest);
        if (m_lastChars.find(c) != std::string::npos && TermEndsLine()) {
            m_masking = true;
            m_maskShown = false;
            m_pendingCr = false;
        }
    }
    return out;
}
