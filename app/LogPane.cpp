// The log pane: texts from the main thread directly, from any thread through UM_LOG.
#include "app/Frame.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "ui/MessageLoop.h"

void CK7T40FrameWnd::AppendLog(const std::string& text)
{
    // Each line holds the main thread a moment, so a burst of lines reads as it arrives.
    if (m_logPauseMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(m_logPauseMs));
    if (!m_logPane) return;
    // Only the text up to a zero byte is shown.
    const std::string shown(text.c_str());
    const int length = static_cast<int>(shown.size());
    if (m_logPane->GetTextLength() + length >= m_logPane->GetLimitText() - 1) m_logPane->SetText("");
    m_logPane->AppendText(shown, false);
    m_logPane->EndDown();
}

void CK7T40FrameWnd::PostLog(const char* text, std::size_t length)
{
    if (!text) return;
    // Never more than the text holds: a length past its end reads only up to its zero byte.
    length = length == 0 ? std::strlen(text) : strnlen(text, length);
    char* copy = static_cast<char*>(std::calloc(length + 1, 1));
    if (!copy) return;
    std::memcpy(copy, text, length);
    PostMessage(UM_LOG, reinterpret_cast<WPARAM>(copy), static_cast<LPARAM>(length), &CMessageLoop::FreeWParam);
}

LRESULT CK7T40FrameWnd::OnLogMessage(WPARAM wParam)
{
    char* text = reinterpret_cast<char*>(wParam);
    if (!text) return 0;
    AppendLog(text);
    std::free(text);
    return 0;
}
