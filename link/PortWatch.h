// Tells when serial ports come and go (a USB adapter plugged in or pulled), so the port list
// can follow without a restart. A thread waits on the source's descriptor and calls back once
// per burst of events; the callback hands over to the main thread (it posts a message).
#pragma once

#include <functional>
#include <memory>
#include <thread>

// Where the events come from: a descriptor that turns readable when one is waiting.
class IPortEventSource {
public:
    virtual ~IPortEventSource() = default;
    virtual int Fd() const = 0;
    // Takes one waiting event: true when it is a port that came or went. False when none waits.
    virtual bool TakeEvent(bool& portChanged) = 0;
};

// udev's monitor of the "tty" subsystem; nullptr when udev cannot be watched here.
std::unique_ptr<IPortEventSource> MakeUdevPortEvents();

class CPortWatch {
public:
    CPortWatch() = default;
    ~CPortWatch();
    CPortWatch(const CPortWatch&) = delete;
    CPortWatch& operator=(const CPortWatch&) = delete;

    // Watches the source until Stop; onChange runs on the watch thread. False (and nothing
    // runs) without a source or a thread.
    bool Start(std::unique_ptr<IPortEventSource> source, std::function<void()> onChange);
    // Ends the thread and waits for it; onChange is not called afterwards.
    void Stop();
    bool IsRunning() const { return m_thread.joinable(); }

private:
    std::unique_ptr<IPortEventSource> m_source;
    std::function<void()> m_onChange;
    int m_wakeFd = -1;
    std::thread m_thread;
};
