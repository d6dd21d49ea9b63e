// The device's configuration console, without any I/O: bytes and time in, bytes out.
#pragma once

#include "tools/sim/SimOptions.h"
#include "tools/sim/SimState.h"

#include <chrono>
#include <string>
#include <vector>

class CSimConsole {
public:
    using Clock = std::chrono::steady_clock;
    enum class Mode { Booting, Normal, Setting };

    CSimConsole(const SimOptions& options, Clock::time_point now);

    // Off and on: the start-up prompt again; the setting mode ends. Values are kept.
    void PowerCycle(Clock::time_point now);
    // Received bytes.
    void Feed(const char* data, std::size_t count, Clock::time_point now);
    // The prompt every half second while booting, the end of the prompt window, the idle time-out.
    void Tick(Clock::time_point now);
    // When Tick next has something to do.
    Clock::time_point NextDeadline() const;

    // Output since the last call.
    std::string TakeOutput();
    // Command lines from "AT" on, as received; also "s" and "+++" when they entered the
    // setting mode, and "data:" with the bytes a running device passed on to its server (line
    // ends and controls escaped).
    const std::vector<std::string>& Transcript() const { return m_transcript; }
    // The lines added since the last call.
    std::vector<std::string> TakeNewTranscript();

    Mode GetMode() const { return m_mode; }
    CSimDeviceState& State() { return m_state; }
    const CSimDeviceState& State() const { return m_state; }
    // The clock text of the last accepted AT+EXCCLK ("2018/04/18,14:05:00"), "" before.
    const std::string& ClockText() const { return m_clock; }

    // The whole AT+SHOW reply.
    std::string ShowReply() const;
    // The device is to go away once its output so far has left (--hangup-after-writes).
    bool WantsHangup() const { return m_hangupDue; }

private:
    void EnterSetting(const std::string& how);
    void HandleLine(const std::string& line);
    void Reply(const std::string& body);  // body, then "\r\nOK\r\n"
    void Error();
    void Record(const std::string& line);
    bool Listed(const std::set<std::string>& commands, const std::string& key) const;

    SimOptions m_options;
    CSimDeviceState m_state;
    Mode m_mode = Mode::Booting;
    Clock::time_point m_bootEnd;
    Clock::time_point m_nextPrompt;
    Clock::time_point m_lastInput;
    std::string m_line;
    std::string m_output;
    std::string m_clock;
    std::vector<std::string> m_transcript;
    std::size_t m_transcriptTaken = 0;
    bool m_csqFailed = false;
    bool m_lineEndCr = false;  // the last byte was a CR that ended a line
    long m_writesAnswered = 0;
    bool m_hangupDue = false;
};
