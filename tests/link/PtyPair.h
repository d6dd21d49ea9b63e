// A pseudo-terminal for port tests: the test plays the device on the master side.
#pragma once

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <termios.h>
#include <unistd.h>

// Owns both descriptors, hence no copies: a second owner would close them again. The constructor
// cannot report a failure, so a test asks ok() before it uses the pair.
struct PtyPair {
    int master = -1;
    int slaveHeld = -1;  // opened before the port: reads the slave's settings back
    std::string slavePath;

    PtyPair()
    {
        // The slave can be opened only after grantpt and unlockpt. O_NOCTTY keeps the terminal
        // from becoming the test process's controlling one.
        master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return;
        char name[128] = {};
        if (::ptsname_r(master, name, sizeof name) != 0) return;
        slavePath = name;
        // Staying open, this descriptor also keeps the master from seeing a hang-up when the port
        // under test closes its own.
        slaveHeld = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        // Raw mode is set before any byte flows: a new terminal would echo the device's bytes back
        // to the master and translate line ends.
        termios tio{};
        ::tcgetattr(slaveHeld, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(slaveHeld, TCSANOW, &tio);
        ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    }
    ~PtyPair()
    {
        CloseMaster();
        if (slaveHeld >= 0) ::close(slaveHeld);
    }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool ok() const { return master >= 0 && slaveHeld >= 0; }

    void CloseMaster()
    {
        if (master >= 0) ::close(master);
        // With -1 here, the destructor after an explicit call does not close a number that may
        // belong to another file by then.
        master = -1;
    }

    // Writes everything, waiting while the line is full.
    bool Send(const std::string& bytes)
    {
        std::size_t done = 0;
        while (done < bytes.size()) {
            // The master is non-blocking, so a write may take only part of the bytes; the next
            // round goes on after them.
            const ssize_t n = ::write(master, bytes.data() + done, bytes.size() - done);
            if (n > 0) {
                done += static_cast<std::size_t>(n);
                continue;
            }
            if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
            pollfd p = {master, POLLOUT, 0};
            if (::poll(&p, 1, 5000) <= 0) return false;
        }
        return true;
    }

    // What the port wrote, until `count` bytes came or nothing came for a while.
    std::string Receive(std::size_t count, int quietMs = 2000)
    {
        std::string got;
        char buf[4096];
        while (got.size() < count) {
            pollfd p = {master, POLLIN, 0};
            // The limit starts anew with each read, so it bounds the silence and not the whole
            // wait.
            if (::poll(&p, 1, quietMs) <= 0) break;
            const ssize_t n = ::read(master, buf, sizeof buf);
            if (n <= 0) break;
            // One read can bring up to 4096 bytes, so the result may be longer than `count`.
            got.append(buf, static_cast<std::size_t>(n));
        }
        return got;
    }

    termios SlaveSettings() const
    {
        termios tio{};
        ::tcgetattr(slaveHeld, &tio);
        return tio;
    }
};
