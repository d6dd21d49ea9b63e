#include "link/LogMask.h"

#include "params/ParameterTable.h"
#include "params/Secrets.h"

#include <algorithm>

namespace {
bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

std::string WithoutLeadingLineEnds(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && IsLineEnd(text[i]))
        ++i;
    return text.substr(i);
}
} // namespace

SecretTerms SecretTermsFromTable(const CParameterTable& table)
{
    SecretTerms terms;
    for (const auto& [name, row] : table) {
        if (!IsSecretParameter(name))
            continue;
        if (!row.command.empty())
            terms.commands.push_back(row.command);
        std::string label = WithoutLeadingLineEnds(row.label);
        if (!label.empty())
            terms.labels.push_back(std::move(label));
    }
    return terms;
}

std::string MaskCommand(const std::string& command, const SecretTerms& terms)
{
    std::string out = command;
    for (const std::string& secret : terms.commands) {
        if (secret.empty())
            continue;
        const std::string mark = secret + "=";
        std::size_t pos = 0;
        while ((pos = out.find(mark, pos)) != std::string::npos) {
            const std::size_t start = pos + mark.size();
            std::size_t end = start;
            while (end < out.size() && !IsLineEnd(out[end]))
                ++end;
            if (end > start)
                out.replace(start, end - start, kMaskedValue);
            pos = start;
        }
    }
    return out;
}

LogMasker::LogMasker(const SecretTerms& terms)
{
    for (const std::string& label : terms.labels)
        if (!label.empty())
            m_terms.push_back(label);
    for (const std::string& command : terms.commands)
        if (!command.empty())
            m_terms.push_back(command + "=");
    for (const std::string& term : m_terms)
        m_longest = std::max(m_longest, term.size());
}

void LogMasker::Reset()
{
    m_line.clear();
    m_masking = false;
    m_maskShown = false;
}

std::string LogMasker::Feed(std::string_view block)
{
    if (m_terms.empty())
        return std::string(block);
    std::string out;
    out.reserve(block.size());
    for (char c : block) {
        if (IsLineEnd(c)) {
            out += c;
            Reset();
            continue;
        }
        if (m_masking) {
            // Blanks before the value stay; the value itself shows as the mask, once.
            if (!m_maskShown && c == ' ') {
                out += c;
            } else if (!m_maskShown) {
                out += kMaskedValue;
                m_maskShown = true;
            }
            continue;
        }
        out += c;
        m_line += c;
        if (m_line.size() > m_longest)
            m_line.erase(0, m_line.size() - m_longest);
        for (const std::string& term : m_terms) {
            if (m_line.size() >= term.size() &&
                m_line.compare(m_line.size() - term.size(), term.size(), term) == 0) {
                m_masking = true;
                m_maskShown = false;
                break;
            }
        }
    }
    return out;
}
