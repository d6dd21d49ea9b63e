// The simulated 6350 device on a pseudo-terminal, run in-process on its own thread.
//
//     SimOptions options;                 // see tools/sim/SimOptions.h
//     options.promptSeconds = 2;          // start-up prompt window
//     CSimDevice device(options);
//     if (!device.Start()) ...            // opens the pseudo-terminal, starts the thread
//     std::string path = device.SlavePath();   // open this as the serial port
//     ... talk to it ...
//     device.WaitForTranscript("AT+SHOW", std::chrono::seconds(5));
//     device.Value("LORA ID");            // current value, by control name or AT command
//     device.Stop();                      // also done by the destructor
//
// The device keeps a slave descriptor of its own open, so the port can be opened and closed
// any number of times; its settings start in raw mode. Everything here is thread-safe.
#pragma once

#include "tools/sim/SimConsole.h"
#include "tools/sim/SimOptions.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CSimDevice {
public:
    explicit CSimDevice(SimOptions options = {});
    ~CSimDevice();
    CSimDevice(const CSimDevice&) = delete;
    CSimDevice& operator=(const CSimDevice&) = delete;

    // Opens the pseudo-terminal (and the --link symlink) and starts the device thread. False
    // with a message in *error when that fails.
    bool Start(std::string* error = nullptr);
    // Ends the thread and closes the pseudo-terminal; removes the symlink.
    void Stop();

    // The slave path ("/dev/pts/N"), "" before Start.
    std::string SlavePath() const;

    // Off and on again: start-up prompt, setting mode left.
    void PowerCycle();
    // The device goes away now: the master side closes, the open port sees a hang-up.
    void Hangup();
    // The device goes away once it has received this many more bytes (in the middle of a
    // command the far end writes).
    void HangupAfterReceiving(std::size_t more);
    bool HungUp() const;

    std::vector<std::string> Transcript() const;
    using Clock = std::chrono::steady_clock;
    // When each transcript line was received.
    std::vector<Clock::time_point> TranscriptTimes() const;
    // Waits until a transcript line equals `line` (or, with prefix, starts with it).
    bool WaitForTranscript(const std::string& line, std::chrono::milliseconds timeout, bool prefix = false) const;
    // Bytes the device has received and sent so far.
    std::size_t BytesReceived() const;
    std::size_t BytesSent() const;

    CSimConsole::Mode Mode() const;
    bool InSettingMode() const { return Mode() == CSimConsole::Mode::Setting; }
    std::string Value(const std::string& nameOrCommand) const;
    void SetValue(const std::string& nameOrCommand, const std::string& value);
    std::string ClockText() const;

    // The program's loop: runs until Stop (or a hang-up), for main.cpp.
    void Wait();

private:
    void Run();
    // The babbling device: random bytes until stopped or hung up; what it receives is dropped.
    void Babble();
    // False once hung up; with thenHangUp the device goes away once the far end has the bytes.
    bool Send(const std::string& bytes, bool thenHangUp = false);
    void CloseMaster();
    // The device goes away now (device thread): the master side closes.
    void HangUpNow();
    void HangUpLocked();  // the same, with m_mu held

    SimOptions m_options;
    mutable std::mutex m_mu;
    mutable std::condition_variable m_changed;
    std::unique_ptr<CSimConsole> m_console;
    std::thread m_thread;
    int m_master = -1;
    int m_slaveKeep = -1;
    int m_wake = -1;
    std::string m_slavePath;
    bool m_stop = false;
    bool m_hungUp = false;
    bool m_powerCycle = false;
    bool m_hangupRequest = false;
    std::size_t m_received = 0;
    std::size_t m_sent = 0;
    // When the last byte sent is complete on the simulated line (device thread only).
    std::chrono::steady_clock::time_point m_lineFreeAt{};
    std::vector<std::string> m_transcript;
    std::vector<Clock::time_point> m_transcriptTimes;
    // Output held back by SimOptions::lateMs, with the time it is due (device thread only).
    std::deque<std::pair<std::chrono::steady_clock::time_point, std::string>> m_late;
};
