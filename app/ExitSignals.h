// The ways a run is ended from outside that still let it run code. SIGTERM, SIGHUP and SIGINT
// end it as its own quit would, so that the device gets its logout and the port is freed;
// SIGPIPE is ignored, so a reader that went away is a write error to report, not the end of
// the run. A second such signal ends the process at once, after clearing the exclusive mode of
// the ports still open (link/ExclusiveMode.h).
//
//     CExitSignals signals([](int) { loop.PostQuit(0); });   // before the run starts
//     ...
//     return signals.Received() ? CExitSignals::StatusFor(signals.Received()) : status;
//
// One at a time per process.
#pragma once

#include <functional>
#include <thread>

class CExitSignals {
public:
    // onSignal runs once, on a watcher thread of its own, for the first signal.
    explicit CExitSignals(std::function<void(int signal)> onSignal);
    // Puts the former handlers back (SIGPIPE stays ignored) and ends the watcher.
    ~CExitSignals();
    CExitSignals(const CExitSignals&) = delete;
    CExitSignals& operator=(const CExitSignals&) = delete;

    // The first signal taken, 0 before any.
    static int Received();
    // 128 + the signal: the status a shell shows for a program the signal ended.
    static int StatusFor(int signal) { return 128 + signal; }

private:
    void Watch();

    std::function<void(int)> m_onSignal;
    std::thread m_watcher;
    bool m_installed = false;
};
