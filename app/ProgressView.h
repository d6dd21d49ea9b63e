// The window's progress bar ("Progress") and the form's busy cursor, as a view of the work the
// worker does: during a configuration read, the bytes received against the size of the last
// reply (or of a typical one before the first); during writes, the commands done of those
// queued. It keeps no state of the work itself, only what it needs to draw it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

class CPaintManagerUI;

struct ProgressContext {
    CPaintManagerUI& form;
    // The texts before the figures: "Reading ..." and "Writing ...".
    std::function<std::string()> readText{};
    std::function<std::string()> writeText{};
    // "Checking ...": the read after a run of writes; empty: the read text.
    std::function<std::string()> checkText{};
};

class CProgressView {
public:
    // A typical answer to "AT+SHOW", for the first read.
    static constexpr std::size_t kTypicalReplyBytes = 4900;

    explicit CProgressView(ProgressContext context) : m_ctx(std::move(context)) {}

    // Main thread, after each received block: the kind that was awaited when it came, the
    // bytes the receive buffer holds now and the jobs still queued.
    void OnReceived(int kind, std::size_t received, std::size_t queued);
    // A job ended; `queued` jobs still wait.
    void OnJobDone(int kind, bool answered, std::size_t answerBytes, std::size_t queued);
    // A job began (the worker's busy notice, sent before its command goes out).
    void OnBusy();
    // No work any more (the queue ran empty, the port closed, the login ended). What comes of a
    // job from then until the next begins is old news: the worker's idle notice is sent, while
    // blocks and ends are posted, so it can overtake them.
    void OnIdle();

    std::size_t ExpectedReplyBytes() const { return m_expected; }

private:
    void ShowRead(int kind, std::size_t received);
    std::string ReadText(int kind) const;
    void ShowWrites(std::size_t done, std::size_t total);
    void Show(int value, int max, const std::string& text, bool busyForm);

    ProgressContext m_ctx;
    std::size_t m_expected = kTypicalReplyBytes;
    std::size_t m_writesDone = 0;  // in the current run of work
    bool m_idle = true;
};
