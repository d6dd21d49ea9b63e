// The log pane ("richedit"): everything the tool says and everything the device sends, as text.
//
//   CLogPane log(LogPaneContext{.setPaceTimer = ..., .killPaceTimer = ..., .post = ...});
//   log.Attach(richEdit);              // once the form is built
//   log.Append("Serial port open\r\n");  // main thread: shown at once, after what waits
//   log.Post(text, length, false);     // any thread: the device's bytes, shown on the main thread
//
// Posted texts wait in a backlog and the pane takes them at most once per pace interval, all at
// once, on a timer of the message loop: a burst of lines stays readable and the main thread never
// sleeps. The tool's own texts always start on a line of their own. With time stamps on, each of
// the tool's own lines and the first line of each device reply start with the local time
// ("[14:03:07.215] "); the stamps go into the pane's text, so what is saved is what is shown.
// When a text would not fit under the pane's limit, the pane starts again with it.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class CRichEditUI;

struct LogPaneContext {
    // Calls OnPaceTimer once, `ms` from now; false when no timer could be set.
    std::function<bool(unsigned ms)> setPaceTimer{};
    std::function<void()> killPaceTimer{};
    // Hands an owned copy of a text to the main thread, which gives it to OnPosted. Any thread.
    std::function<void(char* copy, std::size_t length, bool own)> post{};
    // The time for the stamps; empty: the system clock.
    std::function<std::chrono::system_clock::time_point()> now{};
};

class CLogPane {
public:
    // The pane's capacity in characters.
    static constexpr int kLimit = 300000;

    explicit CLogPane(LogPaneContext context) : m_ctx(std::move(context)) {}

    // The pane's control; nullptr leaves the log without a pane (texts go nowhere).
    void Attach(CRichEditUI* pane);
    CRichEditUI* Pane() const { return m_pane; }

    // Main thread: the tool's own text, shown at once, after the posted texts that still wait.
    void Append(const std::string& text);
    // Any thread: a copy of the text's first `length` bytes (0: all of it, never past its zero
    // byte) goes to the main thread. `own`: the tool's text, else the device's bytes.
    void Post(const char* text, std::size_t length, bool own) const;
    // Main thread: a posted text arrived.
    void OnPosted(const char* text, bool own);
    void OnPaceTimer();
    // Empties the pane.
    void Clear();

    void SetTimestamps(bool on) { m_timestamps = on; }
    bool Timestamps() const { return m_timestamps; }
    // 0: every posted text at once.
    void SetPaceMs(int ms) { m_paceMs = ms; }

    // The pane's text as a file keeps it: UTF-8 (a byte that is not shows as U+FFFD), LF line ends.
    std::string FileText() const;
    // Writes FileText to the file, replacing it whole; false with the reason in *error.
    bool SaveTo(const std::string& path, std::string* error = nullptr) const;

private:
    struct Piece {
        std::string text;
        bool own;
        std::chrono::system_clock::time_point at;
    };
    void Show(const std::vector<Piece>& pieces);
    void ShowBacklog();
    std::chrono::system_clock::time_point Now() const;

    LogPaneContext m_ctx;
    CRichEditUI* m_pane = nullptr;
    bool m_timestamps = false;
    bool m_afterOwn = true;  // the last text shown was the tool's own (or none): a reply starts next
    int m_paceMs = 100;
    std::vector<Piece> m_backlog;  // posted texts waiting for the pane's next update
    std::chrono::steady_clock::time_point m_shownAt{};
    bool m_timerSet = false;
};

// "[14:03:07.215] " in local time.
std::string LogTimestamp(std::chrono::system_clock::time_point at);
// The text as valid UTF-8: each byte that starts no valid sequence becomes U+FFFD.
std::string ValidUtf8(const std::string& text);
