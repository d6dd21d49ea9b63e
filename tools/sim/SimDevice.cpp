/*
 * Puts the simulated console behind a pseudo-terminal, so that a program can open it like a serial
 * port. Start opens the descriptors and launches one thread, which polls the master side, feeds
 * received bytes to the console and sends the replies, on request late, paced or cut short by a
 * hang-up. Other threads read state or set flags under m_mu and wake the thread through an
 * eventfd. The thread lets go of the mutex while it polls, writes or sleeps, and Stop joins it
 * before closing what it uses.
 */
#include "tools/sim/SimDevice.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Reads errno, so it has to run before any other call that may change it.
std::string Failure(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

// Start bit, data bits, parity bit and stop bits of one character, as the far end set the line
// (10 when the settings cannot be read).
int CharacterBits(int fd)
{
    termios tio{};
    if (fd < 0 || ::tcgetattr(fd, &tio) != 0) return 10;
    int data = 8;
    switch (tio.c_cflag & CSIZE) {
    case CS5: data = 5; break;
    case CS6: data = 6; break;
    case CS7: data = 7; break;
    default: break;
    }
    // 8 data bits without parity and with one stop bit give 1 + 8 + 0 + 1 = 10; 7 data bits with
    // parity and two stop bits give 1 + 7 + 1 + 2 = 11.
    return 1 + data + ((tio.c_cflag & PARENB) ? 1 : 0) + ((tio.c_cflag & CSTOPB) ? 2 : 1);
}

// Sleeps until the time, or until the wake-up descriptor is readable (true then).
bool WaitUntil(int wake, Clock::time_point due)
{
    // The time left is worked out anew on each round, so a signal does not lengthen the wait. The
    // wake-up is not read here: the descriptor stays readable, and the next poll of the caller's
    // loop returns at once.
    for (;;) {
        const auto left = due - Clock::now();
        if (left <= Clock::duration::zero()) return false;
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        timespec timeout{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
        pollfd fd = {wake, POLLIN, 0};
        const int ready = ::ppoll(&fd, 1, &timeout, nullptr);
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) return false;
    }
}

void DrainWake(int fd)
{
    std::uint64_t count = 0;
    // The first read takes the whole count and resets it. The loop ends because the descriptor is
    // non-blocking and the next read fails.
    while (::read(fd, &count, sizeof count) > 0) {}
}

}  // namespace

CSimDevice::CSimDevice(SimOptions options) : m_options(std::move(options))
{}

CSimDevice::~CSimDevice()
{
    Stop();
}

bool CSimDevice::Start(std::string* error)
{
    std::string failure;
    // Undoes a partial start: whatever is open is closed and set to -1, so that Stop or another
    // Start finds a clean state. The message is built first, as close may change errno.
    auto fail = [&](const char* what) {
        failure = Failure(what);
        if (error) *error = failure;
        if (m_slaveKeep >= 0) ::close(m_slaveKeep);
        if (m_master >= 0) ::close(m_master);
        if (m_wake >= 0) ::close(m_wake);
        m_slaveKeep = m_master = m_wake = -1;
        return false;
    };
    // Stays true after Run has returned, until Stop or Wait joins the thread.
    if (m_thread.joinable()) return true;
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0) return fail("posix_openpt");
    if (::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) return fail("unlockpt");
    char name[128] = {};
    if (::ptsname_r(m_master, name, sizeof name) != 0) return fail("ptsname_r");
    // Our own slave descriptor keeps the master from seeing a hang-up whenever the port is
    // closed, and holds the raw settings in between.
    m_slaveKeep = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_slaveKeep < 0) return fail("open slave");
    termios tio{};
    if (::tcgetattr(m_slaveKeep, &tio) != 0) return fail("tcgetattr");
    ::cfmakeraw(&tio);
    // CLOCAL ignores the modem control lines, which a pseudo-terminal lacks; CREAD enables
    // receiving.
    tio.c_cflag |= CLOCAL | CREAD;
    if (::tcsetattr(m_slaveKeep, TCSANOW, &tio) != 0) return fail("tcsetattr");
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    // Lets other threads end the device thread's poll. It must be non-blocking for DrainWake to
    // finish.
    m_wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_wake < 0) return fail("eventfd");
    if (!m_options.linkPath.empty()) {
        ::unlink(m_options.linkPath.c_str());
        if (::symlink(name, m_options.linkPath.c_str()) != 0) return fail("symlink");
    }
    // The temporary stream empties the file and closes it at once; Run appends to it later.
    if (!m_options.transcriptFile.empty()) std::ofstream(m_options.transcriptFile, std::ios::trunc);

    // Held until Start returns, so the new thread waits at its first lock and finds everything set
    // up.
    std::lock_guard<std::mutex> lock(m_mu);
    m_slavePath = name;
    m_stop = m_hungUp = m_powerCycle = m_hangupRequest = false;
    // Each start builds a new console from the options, so values changed during an earlier run
    // are lost; the transcript is kept.
    m_console = std::make_unique<CSimConsole>(m_options, Clock::now());
    try {
        m_thread = std::thread(&CSimDevice::Run, this);
    } catch (...) {
        // std::thread reports failure by an exception, while the error text is made from errno.
        errno = EAGAIN;
        return fail("thread");
    }
    return true;
}

void CSimDevice::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mu);
        // The flag is set before the wake-up is written, so the woken thread is sure to see it.
        m_stop = true;
        if (m_wake >= 0) {
            const std::uint64_t one = 1;
            if (::write(m_wake, &one, sizeof one) < 0) {
                // cannot overflow with one write
            }
        }
    }
    // The mutex must be free here: the thread needs it to read m_stop.
    if (m_thread.joinable()) m_thread.join();
    CloseMaster();
    if (m_slaveKeep >= 0) ::close(m_slaveKeep);
    if (m_wake >= 0) ::close(m_wake);
    m_slaveKeep = m_wake = -1;
    if (!m_options.linkPath.empty()) ::unlink(m_options.linkPath.c_str());
    m_changed.notify_all();
}

void CSimDevice::CloseMaster()
{
    std::lock_guard<std::mutex> lock(m_mu);
    if (m_master >= 0) ::close(m_master);
    m_master = -1;
}

std::string CSimDevice::SlavePath() const
{
    std::lock_guard<std::mutex> lock(m_mu);
    return m_slavePath;
}

void CSimDevice::PowerCycle()
{
    std::lock_guard<std::mutex> lock(m_mu);
    // Just a request; Run carries it out at the start of its next pass, so the console may not
    // have restarted when this returns.
    m_powerCycle = true;
    const std::uint64_t one = 1;
    if (m_wake >= 0 && ::write(m_wake, &one, sizeof one) < 0) {}
}

void CSimDevice::Hangup()
{
    std::lock_guard<std::mutex> lock(m_mu);
    m_hangupRequest = true;
    const std::uint64_t one = 1;
    if (m_wake >= 0 && ::write(m_wake, &one, sizeof one) < 0) {}
}

void CSimDevice::HangupAfterReceiving(std::size_t more)
{
    std::lock_guard<std::mutex> lock(m_mu);
    // Turns a count from now on into one from the beginning: with 100 bytes received, 20 more
    // gives a limit of 120.
    m_options.hangupAfterReceived = static_cast<long>(m_received + more);
}

bool CSimDevice::HungUp() const
{
    std::lock_guard<std::mutex> lock(m_mu);
    return m_hungUp;
}

std::vector<std::string> CSimDevice::Transcript() const
{
    std::lock_guard<std::mutex> lock(m_mu);
    return m_transcript;
}

std::vector<CSimDevice::Clock::time_point> CSimDevice::TranscriptTimes() const
{
    std::lock_guard<std::mutex> lock(m_mu);
    return m_transcriptTimes;
}

bool CSimDevice::WaitForTranscript(const std::string& line, std::chrono::milliseconds timeout, bool prefix) const
{
    std::unique_lock<std::mutex> lock(m_mu);
    // Searches the whole transcript, so a line recorded before the call also counts. The result is
    // false when the time runs out first.
    return m_changed.wait_for(lock, timeout, [&] {
        return std::any_of(m_transcript.begin(), m_transcript.end(),
                           [&](const std::string& t) { return prefix ? t.rfind(line, 0) == 0 : t == line; });
    });
}

std::size_t CSimDevice::BytesReceived() const
{
    std::lock_guard<std::mutex> lock(m_mu);
    return m_received;
}

std::size_t CSimDevice::BytesSent() const
{
    std::lock_guard<std::mutex> lock(m_mu);
    return m_sent;
}

CSimConsole::Mode CSimDevice::Mode() const
{
    std::lock_guard<std::mutex> lock(m_mu);
    return m_console ? m_console->GetMode() : CSimConsole::Mode::Normal;
}

std::string CSimDevice::Value(const std::string& nameOrCommand) const
{
    std::lock_guard<std::mutex> lock(m_mu);
    return m_console ? m_console->State().Get(nameOrCommand) : std::string();
}

void CSimDevice::SetValue(const std::string& nameOrCommand, const std::string& value)
{
    std::lock_guard<std::mutex> lock(m_mu);
    // Without a console, that is before the first Start, the value is dropped.
    if (m_console) m_console->State().Set(nameOrCommand, value);
}

std::string CSimDevice::ClockText() const
{
    std::lock_guard<std::mutex> lock(m_mu);
    return m_console ? m_console->ClockText() : std::string();
}

void CSimDevice::Wait()
{
    // Returns when Run ends by itself, for example after a hang-up. The descriptors stay open
    // until Stop.
    if (m_thread.joinable()) m_thread.join();
}

// Runs on the device thread without holding m_mu during waits and writes. False tells Run to end;
// true does not promise that all bytes went out, since a wake-up or a far end that does not read
// can cut them short.
bool CSimDevice::Send(const std::string& bytes, bool thenHangUp)
{
    std::size_t length = bytes.size();
    bool hangUp = thenHangUp;
    {
        std::lock_guard<std::mutex> lock(m_mu);
        if (m_options.hangupAfterBytes >= 0) {
            // What is left of the byte limit: a limit of 100 with 80 sent allows 20. The min keeps
            // the unsigned subtraction from wrapping once more than the limit has been sent.
            const std::size_t allowed = static_cast<std::size_t>(m_options.hangupAfterBytes) -
                                        std::min(m_sent, static_cast<std::size_t>(m_options.hangupAfterBytes));
            if (length >= allowed) {
                length = allowed;
                hangUp = true;
            }
        }
    }
    // At a simulated line speed each byte arrives when its last bit would: the bytes leave in
    // slices of about a millisecond, each at the moment its last byte is complete.
    const double charSeconds =
        m_options.baud > 0 ? CharacterBits(m_slaveKeep) / static_cast<double>(m_options.baud) : 0.0;
    // At 115200 baud and 10 bits a character takes about 87 µs, which gives slices of 11 bytes. At
    // 9600 it takes more than a millisecond and the division gives 0, so the max raises it to 1.
    std::size_t slice =
        charSeconds > 0 ? std::max<std::size_t>(1, static_cast<std::size_t>(0.001 / charSeconds)) : length;
    if (m_options.byteGapUs >= 0) slice = 1;
    // A reply that follows closely queues behind the last one, as the line is still busy until
    // m_lineFreeAt.
    const Clock::time_point start = std::max(Clock::now(), m_lineFreeAt);
    std::size_t done = 0;
    while (done < length) {
        const std::size_t n = std::min(slice, length - done);
        if (charSeconds > 0) {
            // Counted from the start and not from the previous slice, so late wake-ups do not add
            // up.
            const Clock::time_point due =
                start + std::chrono::duration_cast<Clock::duration>(
                            std::chrono::duration<double>(static_cast<double>(done + n) * charSeconds));
            if (WaitUntil(m_wake, due)) break;  // stop, power cycle or hang-up: handled by the loop
            m_lineFreeAt = due;
        }
        std::size_t put = 0;
        while (put < n) {
            const ssize_t w = ::write(m_master, bytes.data() + done + put, n - put);
            if (w > 0) {
                put += static_cast<std::size_t>(w);
                continue;
            }
            if (w < 0 && errno == EINTR) continue;
            if (w < 0 && errno != EAGAIN) break;
            // Nobody reads: like a real line, give up on these bytes after a while.
            pollfd fds[2] = {{m_master, POLLOUT, 0}, {m_wake, POLLIN, 0}};
            // Up to two seconds for room in the buffer. The wake-up is watched as well, so that
            // Stop need not wait that long.
            if (::poll(fds, 2, 2000) <= 0 || fds[1].revents != 0) break;
        }
        {
            std::lock_guard<std::mutex> lock(m_mu);
            // Counts what was really written, also when a slice was cut short; the byte limit
            // depends on it.
            m_sent += put;
            if (m_stop) return false;
        }
        if (put < n) break;
        done += n;
        if (m_options.byteGapUs >= 0 && done < length &&
            WaitUntil(m_wake, Clock::now() + std::chrono::microseconds(m_options.byteGapUs)))
            break;  // stop, power cycle or hang-up: handled by the loop
    }
    if (hangUp) {
        // A hang-up drops what the far end has not read yet: let it read the bytes first.
        int quiet = 0;
        // Waits until the input queue has been empty twice in a row, 20 ms apart, for at most 100
        // rounds or about two seconds. A wake-up ends the wait, but the hang-up still follows.
        for (int i = 0; i < 100 && quiet < 2; ++i) {
            pollfd wake = {m_wake, POLLIN, 0};
            if (::poll(&wake, 1, 20) > 0) break;
            int waiting = 0;
            quiet = (::ioctl(m_slaveKeep, FIONREAD, &waiting) == 0 && waiting == 0) ? quiet + 1 : 0;
        }
        HangUpNow();
        return false;
    }
    return true;
}

void CSimDevice::HangUpNow()
{
    std::lock_guard<std::mutex> lock(m_mu);
    HangUpLocked();
}

// The caller must hold m_mu. HangUpNow is the variant that takes it.
void CSimDevice::HangUpLocked()
{
    // The flag goes with the close, so whoever sees the hang-up on the line also sees it here.
    if (m_master >= 0) ::close(m_master);
    m_master = -1;
    m_hungUp = true;
    m_changed.notify_all();
}

void CSimDevice::Babble()
{
    // A fixed start gives the same noise on each run. It must not be zero, because the shifts and
    // XORs below would then yield zeros for good.
    std::uint64_t x = 0x9E3779B97F4A7C15ull;
    char noise[4096];
    char drop[4096];
    const bool paced = m_options.babbleBytesPerSecond > 0;
    // About 10 ms worth of noise: 9600 bytes per second give 96. Below 100 per second the division
    // gives 0 and is raised to 1; the pause is computed from the chunk, so the rate still holds.
    const std::size_t chunk =
        paced ? std::clamp<std::size_t>(static_cast<std::size_t>(m_options.babbleBytesPerSecond / 100), 1, sizeof noise)
              : sizeof noise;
    Clock::time_point next = Clock::now();
    for (;;) {
        int master;
        {
            std::lock_guard<std::mutex> lock(m_mu);
            if (m_stop) return;
            if (m_hangupRequest) {
                m_hangupRequest = false;
                break;
            }
            master = m_master;
        }
        for (char& c : noise) {
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            c = static_cast<char>(x);
        }
        // Input is thrown away, neither counted nor shown to the console, so that the far end's
        // writes do not get stuck.
        while (::read(master, drop, sizeof drop) > 0) {}
        std::size_t put = 0;
        while (put < chunk) {
            const ssize_t w = ::write(master, noise + put, chunk - put);
            if (w > 0) {
                put += static_cast<std::size_t>(w);
                continue;
            }
            if (w < 0 && errno != EAGAIN && errno != EINTR) break;
            pollfd fds[2] = {{master, POLLOUT, 0}, {m_wake, POLLIN, 0}};
            if (::poll(fds, 2, 100) < 0 || fds[1].revents != 0) break;
            if (fds[0].revents & (POLLHUP | POLLERR)) ::poll(nullptr, 0, 50);  // nobody at the far end: do not spin
        }
        {
            std::lock_guard<std::mutex> lock(m_mu);
            m_sent += put;
        }
        // Nothing is lost by clearing the wake-up: the flags behind it are read again at the top
        // of the loop.
        DrainWake(m_wake);
        if (paced) {
            next += std::chrono::duration_cast<Clock::duration>(
                std::chrono::duration<double>(static_cast<double>(chunk) / m_options.babbleBytesPerSecond));
            if (WaitUntil(m_wake, next)) DrainWake(m_wake);
        }
    }
    HangUpNow();
}

void CSimDevice::Run()
{
    // Zero or more replaces the console by noise, where 0 means unpaced.
    if (m_options.babbleBytesPerSecond >= 0) return Babble();
    char buffer[4096];
    for (;;) {
        int timeoutMs = -1;
        int master = -1;
        {
            std::lock_guard<std::mutex> lock(m_mu);
            if (m_stop) return;
            const Clock::time_point now = Clock::now();
            if (m_powerCycle) {
                m_powerCycle = false;
                m_console->PowerCycle(now);
            }
            if (m_hangupRequest) {
                HangUpLocked();
                return;
            }
            Clock::time_point deadline = m_console->NextDeadline();
            if (!m_late.empty()) deadline = std::min(deadline, m_late.front().first);
            if (deadline != Clock::time_point::max()) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
                // The cast drops fractions, so 0.4 ms left would become 0 and the loop would spin
                // until the deadline; the added 1 prevents that. An overdue deadline gives 0, and
                // one beyond a minute just causes an early pass.
                timeoutMs = static_cast<int>(std::clamp<long long>(left.count() + 1, 0, 60000));
            }
            master = m_master;
        }
        pollfd fds[2] = {{master, POLLIN, 0}, {m_wake, POLLIN, 0}};
        const int ready = ::poll(fds, 2, timeoutMs);
        if (ready < 0 && errno != EINTR) return;
        // Cleared before the flags are read in the next pass, so a request made in between wakes
        // the next poll.
        if (fds[1].revents != 0) DrainWake(m_wake);
        ssize_t got = 0;
        if (fds[0].revents & POLLIN) got = ::read(master, buffer, sizeof buffer);
        else if (fds[0].revents & (POLLHUP | POLLERR)) ::poll(nullptr, 0, 50);  // no slave at all: do not spin

        std::string output;
        std::vector<std::string> lines;
        bool goAway = false;
        {
            std::lock_guard<std::mutex> lock(m_mu);
            const Clock::time_point now = Clock::now();
            if (got > 0) {
                m_received += static_cast<std::size_t>(got);
                m_console->Feed(buffer, static_cast<std::size_t>(got), now);
            }
            // Gone in the middle of what the far end writes.
            if (m_options.hangupAfterReceived >= 0 &&
                m_received >= static_cast<std::size_t>(m_options.hangupAfterReceived))
                m_hangupRequest = true;
            m_console->Tick(now);
            output = m_console->TakeOutput();
            goAway = m_console->WantsHangup();
            lines = m_console->TakeNewTranscript();
            m_transcript.insert(m_transcript.end(), lines.begin(), lines.end());
            // One time for each new line, so both vectors keep the same length and indexes.
            m_transcriptTimes.insert(m_transcriptTimes.end(), lines.size(), now);
        }
        if (!lines.empty()) {
            if (!m_options.transcriptFile.empty()) {
                // Opened for each batch, so the lines are in the file as soon as the stream
                // closes.
                std::ofstream file(m_options.transcriptFile, std::ios::app | std::ios::binary);
                for (const std::string& line : lines) file << line << '\n';
            }
            m_changed.notify_all();
        }
        if (m_options.lateMs > 0) {
            const Clock::time_point now = Clock::now();
            if (!output.empty())
                m_late.emplace_back(now + std::chrono::milliseconds(m_options.lateMs), std::move(output));
            output.clear();
            // Each entry gets the same delay, so the front is the earliest. Output made at time t
            // with lateMs 300 leaves at t + 300 ms, and NextDeadline is shortened to that above.
            while (!m_late.empty() && m_late.front().first <= now) {
                output += m_late.front().second;
                m_late.pop_front();
            }
        }
        // Delayed replies go out first. WantsHangup stays true, so a later pass gets here once the
        // queue is empty.
        if (goAway && m_late.empty()) {
            Send(output, true);
            return;
        }
        if (!output.empty() && !Send(output)) return;
    }
}
