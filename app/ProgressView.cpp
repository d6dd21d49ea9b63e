/*
 * Draws the worker's progress from four events. OnBusy opens the view and OnIdle closes it; in
 * between, OnReceived and OnJobDone look up the job's kind and draw either a read, in bytes
 * against the expected size, or a run of writes, as a count. All drawing ends in Show, which sets
 * the bar and the cursor.
 */
#include "app/ProgressView.h"

#include <algorithm>
#include <cstdio>

#include "link/JobKinds.h"
#include "ui/Controls.h"
#include "ui/PaintManager.h"

void CProgressView::OnReceived(int kind, std::size_t received, std::size_t queued)
{
    if (m_idle) return;
    const JobKind& row = JobKindOf(kind);
    // The running write counts in the total but not as done: 2 done and 3 queued show "2/6", and
    // its end then shows "3/6".
    if (row.configurationRead) ShowRead(kind, received);
    else if (row.progress == ProgressShown::Write) ShowWrites(m_writesDone, m_writesDone + 1 + queued);
}

void CProgressView::OnJobDone(int kind, bool answered, std::size_t answerBytes, std::size_t queued)
{
    const JobKind& row = JobKindOf(kind);
    // The next read is measured against this one, even one whose end came after the idle.
    if (row.configurationRead && answered && answerBytes > 0) m_expected = answerBytes;
    if (m_idle) return;
    // A read without an answer clears the bar and counts as idle, so later events draw nothing
    // until OnBusy.
    if (row.configurationRead) {
        if (answered) Show(1, 1, ReadText(kind) + "100%", false);
        else OnIdle();
    } else if (row.progress == ProgressShown::Write) {
        ++m_writesDone;
        ShowWrites(m_writesDone, m_writesDone + queued);
    }
}

void CProgressView::OnBusy()
{
    m_idle = false;
}

void CProgressView::OnIdle()
{
    m_idle = true;
    m_writesDone = 0;
    Show(0, 1, "", false);
}

std::string CProgressView::ReadText(int kind) const
{
    const bool check = JobKindOf(kind).progress == ProgressShown::Check;
    const auto& text = check && m_ctx.checkText ? m_ctx.checkText : m_ctx.readText;
    return text ? text() + " " : std::string();
}

void CProgressView::ShowRead(int kind, std::size_t received)
{
    // Never full before the reply is: a longer reply than the last stays just short of it.
    const std::size_t shown = std::min(received, m_expected - m_expected / 100);
    // With 4900 expected, 2450 received gives 50%; 6000 is capped at 4851 and gives 99%.
    // m_expected is never 0: it starts at kTypicalReplyBytes and takes only sizes above 0.
    const int percent = static_cast<int>(shown * 100 / m_expected);
    const std::string text = ReadText(kind) + std::to_string(percent) + "%";
    Show(static_cast<int>(shown), static_cast<int>(m_expected), text, true);
}

void CProgressView::ShowWrites(std::size_t done, std::size_t total)
{
    const std::string text = (m_ctx.writeText ? m_ctx.writeText() + " " : std::string()) + std::to_string(done) + "/" +
                             std::to_string(total);
    // The bar is never given a maximum of 0.
    Show(static_cast<int>(done), static_cast<int>(std::max<std::size_t>(total, 1)), text, false);
}

void CProgressView::Show(int value, int max, const std::string& text, bool busyForm)
{
    if (auto* bar = dynamic_cast<CProgressUI*>(m_ctx.form.FindControl("Progress"))) {
        // Idle: the text goes first, so that no view shows the old text at the new value.
        if (text.empty() && !bar->GetText().empty()) bar->SetText(text);
        bar->SetProgress(value, max);
        if (bar->GetText() != text) bar->SetText(text);
    }
    if (CControlUI* pages = m_ctx.form.FindControl("switch")) {
        const char* cursor = busyForm ? "busy" : "";
        if (pages->GetAttribute("cursor") != cursor) pages->SetAttribute("cursor", cursor);
    }
}
