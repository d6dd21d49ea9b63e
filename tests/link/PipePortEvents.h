// A port event source for tests: each byte written is one event, 'a' (added) and 'r' (removed)
// a port that came or went, anything else another tty event.
#pragma once

#include "link/PortWatch.h"

#include <fcntl.h>
#include <unistd.h>

#include <memory>

class PipePortEvents : public IPortEventSource {
public:
    // The writing end stays with the test; the source owns the reading end.
    static std::unique_ptr<PipePortEvents> Make(int& writeFd)
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return nullptr;
        writeFd = fds[1];
        return std::unique_ptr<PipePortEvents>(new PipePortEvents(fds[0]));
    }
    ~PipePortEvents() override { ::close(m_fd); }
    int Fd() const override { return m_fd; }
    bool TakeEvent(bool& portChanged) override
    {
        char c = 0;
        if (::read(m_fd, &c, 1) != 1) return false;
        portChanged = c == 'a' || c == 'r';
        return true;
    }

private:
    explicit PipePortEvents(int fd) : m_fd(fd) {}
    int m_fd;
};
