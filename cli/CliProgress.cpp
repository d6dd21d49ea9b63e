/*
 * Shows the text of the control named "Progress" on one terminal line. m_shown mirrors what stands
 * on that line: it stops redraws of the same text and tells Clear whether there is anything to
 * erase, so it has to change with each write.
 */
#include "cli/CliProgress.h"

#include <unistd.h>

namespace {
constexpr const char* kClearLine = "\r\033[K";
}  // namespace

bool CCliProgress::WantedOn(std::FILE* out, bool verbose)
{
    return !verbose && out && isatty(fileno(out)) == 1;
}

void CCliProgress::OnControlChanged(CControlUI* control, ControlChange what)
{
    if (!m_enabled || (what != ControlChange::Value && what != ControlChange::Text)) return;
    auto* bar = dynamic_cast<CProgressUI*>(control);
    if (!bar || bar->GetName() != "Progress") return;
    const std::string text = bar->GetText();
    // Idle, or done: the line goes, and what the command prints stands alone.
    if (text.empty() || bar->GetValue() >= bar->GetMaxValue()) {
        Clear();
        return;
    }
    if (text == m_shown) return;
    // Erasing after the text removes the tail of a longer one before it. No newline ends the line,
    // hence the flush.
    std::fprintf(m_out, "\r%s\033[K", text.c_str());
    std::fflush(m_out);
    m_shown = text;
}

void CCliProgress::Clear()
{
    if (!m_enabled || m_shown.empty()) return;
    std::fputs(kClearLine, m_out);
    std::fflush(m_out);
    m_shown.clear();
}
