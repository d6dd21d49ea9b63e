// dtucfg's one-line progress display: the window's progress bar ("Progress") as a line of text on
// standard error, redrawn in place, and only when standard error is a terminal, so that scripts
// and their logs stay clean.
#pragma once

#include "ui/Controls.h"

#include <cstdio>
#include <string>

class CCliProgress {
public:
    // On when `out` is a terminal and the log pane is not echoed there already (--verbose).
    static bool WantedOn(std::FILE* out, bool verbose);

    CCliProgress(std::FILE* out, bool enabled) : m_out(out), m_enabled(enabled) {}
    ~CCliProgress() { Clear(); }
    CCliProgress(const CCliProgress&) = delete;
    CCliProgress& operator=(const CCliProgress&) = delete;

    // Every change the session sees; only the progress bar's matter.
    void OnControlChanged(CControlUI* control, ControlChange what);
    // Takes the line away (before other messages, and at the end).
    void Clear();

private:
    std::FILE* m_out;
    bool m_enabled;
    std::string m_shown;  // the text on the line now, "" when there is none
};
