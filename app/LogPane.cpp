#include "app/LogPane.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "ui/Controls.h"
#include "ui/RegularFileWrite.h"

namespace {

bool EndsLine(char last)
{
    return last == '\0' || last == '\n';
}

// The length of the valid UTF-8 sequence at text[i], 0 when none starts there.
std::size_t SequenceAt(const std::string& text, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) return 1;
    std::size_t need = 0;
    unsigned char low = 0x80, high = 0xBF;  // the allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) need = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 3;
        if (lead == 0xE0) low = 0xA0;        // no overlong forms
        else if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 4;
        if (lead == 0xF0) low = 0x90;
        else if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
    } else {
        return 0;
    }
    if (i + need > text.size()) return 0;
    if (byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (std::size_t k = 2; k < need; ++k)
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
    return need;
}

}  // namespace

std::string LogTimestamp(std::chrono::system_clock::time_point at)
{
    using namespace std::chrono;
    const std::time_t seconds = system_clock::to_time_t(at);
    std::tm local{};
    localtime_r(&seconds, &local);
    const auto millis = duration_cast<milliseconds>(at.time_since_epoch()).count() % 1000;
    char text[32];
    std::snprintf(text, sizeof text, "[%02d:%02d:%02d.%03d] ", local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<int>(millis < 0 ? millis + 1000 : millis));
    return text;
}

std::string ValidUtf8(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = SequenceAt(text, i);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(text, i, n);
            i += n;
        }
    }
    return out;
}

void CLogPane::Attach(CRichEditUI* pane)
{
    m_pane = pane;
    if (m_pane) m_pane->SetLimitText(kLimit);
}

std::chrono::system_clock::time_point CLogPane::Now() const
{
    return m_ctx.now ? m_ctx.now() : std::chrono::system_clock::now();
}

void CLogPane::Append(const std::string& text)
{
    // After the posted texts that wait: the log keeps the order in which things happened.
    m_backlog.push_back({text, true, Now()});
    ShowBacklog();
}

void CLogPane::Show(const std::vector<Piece>& pieces)
{
    if (!m_pane) return;
    const int limit = m_pane->GetLimitText();
    int length = m_pane->GetTextLength();
    char last = m_pane->GetLastByte();
    std::string added;
    bool cleared = false;
    for (const Piece& piece : pieces) {
        // Only the text up to a zero byte is shown.
        const std::string text = piece.text.substr(0, piece.text.find('\0'));
        if (text.empty()) continue;
        // The tool's own text never continues a device line that has not ended.
        const bool breakFirst = piece.own && !EndsLine(last);
        std::string shown = breakFirst ? "\r\n" : "";
        if (m_timestamps && (piece.own || m_afterOwn) && (breakFirst || EndsLine(last))) {
            // Each of the tool's own lines, and a reply's first one.
            const std::string stamp = LogTimestamp(piece.at);
            shown += stamp;
            for (std::size_t i = 0; i < text.size(); ++i) {
                shown += text[i];
                if (piece.own && text[i] == '\n' && i + 1 < text.size()) shown += stamp;
            }
        } else {
            shown += text;
        }
        if (length + static_cast<int>(shown.size()) >= limit - 1) {
            // Too full: the pane starts again with this text.
            if (breakFirst) shown.erase(0, 2);
            added.clear();
            cleared = true;
            length = 0;
        }
        added += shown;
        length += static_cast<int>(shown.size());
        last = shown.back();
        m_afterOwn = piece.own;
    }
    if (cleared) m_pane->SetText(added);
    else if (!added.empty()) m_pane->AppendText(added, false);
    else return;
    m_pane->EndDown();
}

void CLogPane::ShowBacklog()
{
    std::vector<Piece> pieces;
    pieces.swap(m_backlog);
    m_shownAt = std::chrono::steady_clock::now();
    Show(pieces);
}

void CLogPane::Post(const char* text, std::size_t length, bool own) const
{
    if (!text || !m_ctx.post) return;
    // Never more than the text holds: a length past its end reads only up to its zero byte.
    length = length == 0 ? std::strlen(text) : strnlen(text, length);
    char* copy = static_cast<char*>(std::calloc(length + 1, 1));
    if (!copy) return;
    std::memcpy(copy, text, length);
    m_ctx.post(copy, length, own);
}

void CLogPane::OnPosted(const char* text, bool own)
{
    if (!text) return;
    m_backlog.push_back({text, own, Now()});
    if (m_timerSet) return;  // the next update takes it along
    using namespace std::chrono;
    const auto since = duration_cast<milliseconds>(steady_clock::now() - m_shownAt).count();
    if (m_paceMs <= 0 || since >= m_paceMs || !m_ctx.setPaceTimer) {
        ShowBacklog();
    } else {
        m_timerSet = m_ctx.setPaceTimer(static_cast<unsigned>(m_paceMs - since));
        if (!m_timerSet) ShowBacklog();
    }
}

void CLogPane::OnPaceTimer()
{
    if (m_ctx.killPaceTimer) m_ctx.killPaceTimer();
    m_timerSet = false;
    ShowBacklog();
}

void CLogPane::Clear()
{
    if (m_pane) m_pane->SetText("");
    m_afterOwn = true;
}

std::string CLogPane::FileText() const
{
    if (!m_pane) return {};
    const std::string& text = m_pane->GetText();
    // The pane's line ends (CR LF from the tool, CR CR LF from the device) as one LF; a lone CR
    // ends a line as well.
    std::string lines;
    lines.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            lines += text[i];
            continue;
        }
        std::size_t j = i;
        while (j < text.size() && text[j] == '\r') ++j;
        if (j == text.size() || text[j] != '\n') lines += '\n';
        i = j - 1;
    }
    return ValidUtf8(lines);
}

bool CLogPane::SaveTo(const std::string& path, std::string* error) const
{
    return WriteRegularFile(path, FileText(), error);
}
