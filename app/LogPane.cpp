// The log pane: texts from the main thread directly, from any thread through UM_LOG (the tool's
// own) and UM_LOG_ECHO (the device's bytes). Posted texts wait in a backlog and the pane takes
// them at most once per pace interval, all at once, on a timer of the message loop: a burst of
// lines stays readable and the main thread never sleeps.
#include "app/Frame.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/settings/Profile.h"
#include "app/settings/Settings.h"
#include "ui/MessageLoop.h"

void CK7T40FrameWnd::AppendLog(const std::string& text)
{
    ShowLogTexts({{text, true}});
}

void CK7T40FrameWnd::ShowLogTexts(const std::vector<LogText>& texts)
{
    if (!m_logPane) return;
    const int limit = m_logPane->GetLimitText();
    int length = m_logPane->GetTextLength();
    char last = m_logPane->GetLastByte();
    std::string added;
    bool cleared = false;
    for (const LogText& piece : texts) {
        // Only the text up to a zero byte is shown.
        const std::string shown(piece.text.c_str());
        if (shown.empty()) continue;
        if (length + static_cast<int>(shown.size()) >= limit - 1) {
            // Too full: the pane starts again with this text.
            added.clear();
            cleared = true;
            length = 0;
        } else if (piece.own && last != '\0' && last != '\n') {
            // The tool's own text never continues a device line that has not ended.
            added += "\r\n";
            length += 2;
        }
        added += shown;
        length += static_cast<int>(shown.size());
        last = shown.back();
    }
    if (cleared) m_logPane->SetText(added);
    else if (!added.empty()) m_logPane->AppendText(added, false);
    else return;
    m_logPane->EndDown();
}

void CK7T40FrameWnd::ShowLogBacklog()
{
    std::vector<LogText> texts;
    texts.swap(m_logBacklog);
    m_logShownAt = std::chrono::steady_clock::now();
    ShowLogTexts(texts);
}

void CK7T40FrameWnd::PostLogBlock(UINT msg, const char* text, std::size_t length)
{
    if (!text) return;
    // Never more than the text holds: a length past its end reads only up to its zero byte.
    length = length == 0 ? std::strlen(text) : strnlen(text, length);
    char* copy = static_cast<char*>(std::calloc(length + 1, 1));
    if (!copy) return;
    std::memcpy(copy, text, length);
    PostMessage(msg, reinterpret_cast<WPARAM>(copy), static_cast<LPARAM>(length), &CMessageLoop::FreeWParam);
}

void CK7T40FrameWnd::PostLog(const char* text, std::size_t length)
{
    PostLogBlock(UM_LOG, text, length);
}

void CK7T40FrameWnd::PostEcho(const std::string& text)
{
    // The device's bytes become text here, a character cut between two blocks once it is whole.
    const std::string shown = m_echoText.Feed(text);
    if (!shown.empty()) PostLogBlock(UM_LOG_ECHO, shown.c_str(), shown.size());
}

LRESULT CK7T40FrameWnd::OnLogMessage(WPARAM wParam, bool own)
{
    char* text = reinterpret_cast<char*>(wParam);
    if (!text) return 0;
    m_logBacklog.push_back({text, own});
    std::free(text);
    if (m_logTimerSet) return 0;  // the next update takes it along
    using namespace std::chrono;
    const auto since = duration_cast<milliseconds>(steady_clock::now() - m_logShownAt).count();
    if (m_logPaceMs <= 0 || since >= m_logPaceMs) {
        ShowLogBacklog();
    } else {
        m_logTimerSet = SetTimer(TIMER_LOG, static_cast<unsigned>(m_logPaceMs - since));
        if (!m_logTimerSet) ShowLogBacklog();
    }
    return 0;
}

namespace {
constexpr const char* kLogPanel = "LogPanel";
constexpr const char* kLogWidthKey = "LogWidth";
}  // namespace

void CK7T40FrameWnd::RestoreLogWidth()
{
    CControlUI* panel = m_pm.FindControl(kLogPanel);
    if (!panel) return;
    const std::string stored = ProfileReadString("Set", kLogWidthKey, "", 20, GetSettingsPath());
    char* end = nullptr;
    const long width = std::strtol(stored.c_str(), &end, 10);
    // Anything but a plain number keeps the skin's width; a number goes within the panel's bounds.
    if (stored.empty() || *end != '\0' || width <= 0 || width > 100000) return;
    panel->SetFixedWidth(panel->ClampWidth(static_cast<int>(width)));
}

void CK7T40FrameWnd::SaveLogWidth(int width)
{
    if (!ProfileWriteString("Set", kLogWidthKey, std::to_string(width), GetSettingsPath()))
        std::fprintf(stderr, "dtu-config: could not write %s\n", GetSettingsPath().c_str());
}
