#include "link/SerialPort.h"

#include "link/LinkMessages.h"
#include "link/CommSettings.h"
#include "link/ExclusiveMode.h"
#include "link/PortList.h"
#include "link/PortLock.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

// Everything the reader needs. The reader holds its own reference, so Close can let go of a
// reader that is busy handing a block to the main thread without freeing what it uses.
struct CSerialPort::State {
    std::mutex mu;                 // the port lock: fd, users, flags, error counts
    std::condition_variable idle;  // users fell to 0
    int fd = -1;
    int wakeFd = -1;  // readable once the port is closing
    int users = 0;    // threads inside a call on fd
    bool stopping = false;
    bool handingOver = false;        // the reader is in the owner's handler or the lost callback
    std::atomic<bool> ended{false};  // the reader thread has returned
    bool haveCounts = false;
    serial_icounter_struct counts{};
    // How long the reader lets a longer answer gather before it looks again.
    std::chrono::milliseconds gather{0};

    IMessageTarget* owner = nullptr;
    std::function<void()> onDeviceLost;
    std::function<void(const char*, int)> report;

    ~State()
    {
        if (fd >= 0) ::close(fd);
        if (wakeFd >= 0) ::close(wakeFd);
    }

    // Line errors since the last look, as the driver counts them. Ports without counters
    // (pseudo-terminals) never report any. Call with mu held.
    bool TakeLineErrors()
    {
        serial_icounter_struct now{};
        if (fd < 0 || ::ioctl(fd, TIOCGICOUNT, &now) != 0) return false;
        const bool errors = haveCounts && (now.frame != counts.frame || now.parity != counts.parity ||
                                           now.overrun != counts.overrun || now.buf_overrun != counts.buf_overrun);
        counts = now;
        haveCounts = true;
        return errors;
    }

    // Marks the fd in use; false when the port is closing.
    bool Enter()
    {
        std::lock_guard<std::mutex> lock(mu);
        if (stopping || fd < 0) return false;
        ++users;
        return true;
    }
    void Leave()
    {
        std::lock_guard<std::mutex> lock(mu);
        if (--users == 0) idle.notify_all();
    }
};

namespace {

constexpr int kBlockSize = 4096;  // one byte stays free for the receiver's terminating zero

std::string ComposeCommError(const char* operation, int error, int portNumber)
{
    const char* system = std::strerror(error);
    const char* pattern = "WARNING:  %s Failed with the following error: \n%s\nPort: %d\n";
    const int size = std::snprintf(nullptr, 0, pattern, operation, system, portNumber);
    if (size <= 0) return {};
    std::string text(static_cast<std::size_t>(size), '\0');
    std::snprintf(text.data(), text.size() + 1, pattern, operation, system, portNumber);
    return text;
}

// About 64 characters of the line, 2 to 20 ms: at 115200 baud some five of the 1 ms slices a
// device or adapter sends, at 9600 some twenty characters.
std::chrono::milliseconds GatherTime(int baud)
{
    if (baud <= 0) return std::chrono::milliseconds(2);
    const long long ms = 64LL * 10 * 1000 / baud;
    return std::chrono::milliseconds(std::clamp<long long>(ms, 2, 20));
}

void ShowOrPrint(const CSerialPort::BoxShower& shower, const std::string& text)
{
    if (shower) shower(text, "Application Error");
    else std::fprintf(stderr, "Application Error: %s", text.c_str());
}

void ReaderThreadProc(const std::shared_ptr<CSerialPort::State>& st)
{
    // A reader that ends after a close lets go of the wake-up at once: it may be joined only at
    // the next close, and nobody else uses it once the port is stopping and no call is inside.
    struct Ended {
        CSerialPort::State& state;
        ~Ended()
        {
            {
                std::lock_guard<std::mutex> lock(state.mu);
                if (state.stopping && state.users == 0 && state.wakeFd >= 0) {
                    ::close(state.wakeFd);
                    state.wakeFd = -1;
                }
            }
            state.ended.store(true);
        }
    } ended{*st};
    std::array<char, kBlockSize> block{};
    for (;;) {
        if (!st->Enter()) return;
        pollfd fds[2] = {{st->wakeFd, POLLIN, 0}, {st->fd, POLLIN, 0}};
        const int ready = ::poll(fds, 2, -1);
        const int pollError = errno;
        ssize_t count = 0;
        bool lost = false;
        bool reportWait = false;
        int readError = 0;
        if (ready < 0) {
            if (pollError != EINTR) {
                lost = true;
                reportWait = true;
            }
        } else if (fds[0].revents != 0) {
            st->Leave();
            return;
        } else if (fds[1].revents & POLLIN) {
            bool errors;
            {
                std::lock_guard<std::mutex> lock(st->mu);
                errors = st->TakeLineErrors();
            }
            if (errors) {
                ::tcflush(st->fd, TCIFLUSH);  // the waiting bytes are not to be trusted
            } else {
                // All the line holds, in one hand-over; an end of the line after bytes shows at
                // the next look, after they are handed over.
                while (count < kBlockSize - 1) {
                    const ssize_t n =
                        ::read(st->fd, block.data() + count, static_cast<std::size_t>(kBlockSize - 1 - count));
                    readError = errno;
                    if (n > 0) {
                        count += n;
                        continue;
                    }
                    if (count == 0 && (n == 0 || (readError != EAGAIN && readError != EINTR))) lost = true;
                    break;
                }
            }
        } else if (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) {
            lost = true;
        }
        st->Leave();

        if (lost) {
            {
                std::lock_guard<std::mutex> lock(st->mu);
                if (st->stopping) return;
                st->handingOver = true;
            }
            if (reportWait && st->report) st->report("WaitCommEvent()", pollError);
            if (st->onDeviceLost) st->onDeviceLost();
            std::lock_guard<std::mutex> lock(st->mu);
            st->handingOver = false;
            return;
        }
        if (count <= 0) continue;
        {
            std::lock_guard<std::mutex> lock(st->mu);
            if (st->stopping) return;
            st->handingOver = true;
        }
        if (st->owner)
            st->owner->SendMessage(UM_COMM_RXDATA, reinterpret_cast<WPARAM>(block.data()), static_cast<LPARAM>(count));
        {
            std::lock_guard<std::mutex> lock(st->mu);
            st->handingOver = false;
        }
        // A block that ends inside a line is most likely part of a longer answer still on the
        // line: let more of it come before the next look, rather than handing over every slice
        // a device or an adapter sends. A block that ends a line (an answer's "OK") goes on at
        // once, and so does a full one: more is waiting.
        const bool partial = count < kBlockSize - 1 && block[static_cast<std::size_t>(count) - 1] != '\n';
        if (partial && st->gather.count() > 0 && st->Enter()) {
            pollfd wake = {st->wakeFd, POLLIN, 0};
            ::poll(&wake, 1, static_cast<int>(st->gather.count()));
            st->Leave();
        }
    }
}

}  // namespace

CSerialPort::CSerialPort() = default;

CSerialPort::~CSerialPort()
{
    Close();
    // Readers still handing a block over are let go: waiting here could block on the thread
    // they wait for. Owners that can be gone first call CloseAndWaitForReader.
    std::lock_guard<std::mutex> lock(m_lock);
    for (LeftReader& reader : m_leftReaders) reader.thread.detach();
}

void CSerialPort::SetBoxShower(BoxShower shower)
{
    m_boxShower = std::move(shower);
}

void CSerialPort::SetDeviceLostHandler(std::function<void()> onDeviceLost)
{
    m_onDeviceLost = std::move(onDeviceLost);
}

void CSerialPort::ReportCommError(const char* operation)
{
    ReportCommError(operation, errno);
}

void CSerialPort::ReportCommError(const char* operation, int error)
{
    ShowOrPrint(m_boxShower, ComposeCommError(operation, error, m_portNumber));
}

bool CSerialPort::Open(IMessageTarget* owner, int portNumber, int baud, char parity, int dataBits, int stopBits,
                       unsigned eventMask)
{
    const std::string path = PortPathForNumber(portNumber);
    if (path.empty()) {
        Close();
        return false;
    }
    return OpenPath(owner, path, baud, parity, dataBits, stopBits, eventMask, portNumber);
}

bool CSerialPort::OpenPath(IMessageTarget* owner, const std::string& path, int baud, char parity, int dataBits,
                           int stopBits, unsigned eventMask, int portNumber)
{
    Close();
    m_owner = owner;
    m_portNumber = portNumber;
    m_eventMask = eventMask;
    m_settingsText = FormatCommSettings(baud, parity, dataBits, stopBits);

    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    // A file that is no terminal (a regular file, /dev/null) is no port: the open fails, and
    // the caller's diagnosis says so, instead of a box about line settings.
    if (!::isatty(fd)) {
        ::close(fd);
        errno = ENOTTY;
        return false;
    }
    // Not shared: the lock keeps out other programs that also ask for it; TIOCEXCL keeps out
    // any other open (it is refused by some drivers, which is fine). A program that took no
    // lock is seen where the system tells: its exclusive mode, or its UUCP lock file.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return false;
    }
    if (const int busy = HeldByAnotherProgram(fd, path)) {
        ::close(fd);
        errno = busy;
        return false;
    }
    SetExclusiveMode(fd);

    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) {
        ReportCommError("GetCommState()");
    } else {
        CommSettings settings;
        if (!ParseCommSettings(m_settingsText, settings)) {
            ReportCommError("BuildCommDCB()", EINVAL);
        } else {
            ApplyCommSettings(tio, settings);
            if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
                ReportCommError("SetCommState()");
            } else {
                const int rts = TIOCM_RTS;
                ::ioctl(fd, TIOCMBIS, &rts);  // pseudo-terminals have no modem lines
            }
        }
    }
    ::tcflush(fd, TCIOFLUSH);

    auto st = std::make_shared<State>();
    st->fd = fd;
    st->gather = GatherTime(baud);
    st->wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    st->owner = owner;
    st->onDeviceLost = m_onDeviceLost;
    BoxShower shower = m_boxShower;
    const int number = portNumber;
    // The reader reports with what it was given, never through this object.
    st->report = [shower, number](const char* operation, int error) {
        ShowOrPrint(shower, ComposeCommError(operation, error, number));
    };
    {
        std::lock_guard<std::mutex> lock(st->mu);
        st->TakeLineErrors();  // start counting from now
    }
    std::lock_guard<std::mutex> lock(m_lock);
    m_state = std::move(st);
    m_open = true;
    return true;
}

bool CSerialPort::StartReader()
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_reader.joinable()) return true;
    if (!m_state || m_state->wakeFd < 0) return false;
    std::function<void()> body = [st = m_state] { ReaderThreadProc(st); };
    try {
        m_reader = m_threadStarter ? m_threadStarter(std::move(body)) : std::thread(std::move(body));
    } catch (...) {
        return false;
    }
    return m_reader.joinable();
}

void CSerialPort::SetThreadStarter(ThreadStarter starter)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_threadStarter = std::move(starter);
}

void CSerialPort::JoinLeftReaders(bool all)
{
    std::vector<LeftReader> left;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        left.swap(m_leftReaders);
    }
    std::vector<LeftReader> keep;
    for (LeftReader& reader : left) {
        if (all || reader.state->ended.load()) reader.thread.join();
        else keep.push_back(std::move(reader));
    }
    std::lock_guard<std::mutex> lock(m_lock);
    for (LeftReader& reader : keep) m_leftReaders.push_back(std::move(reader));
}

int CSerialPort::Write(const char* data, int count)
{
    if (data == nullptr || count <= 0) return 0;
    std::lock_guard<std::mutex> writer(m_writeLock);
    std::shared_ptr<State> st;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!m_open) return 0;
        st = m_state;
    }
    {
        std::lock_guard<std::mutex> lock(st->mu);
        if (st->stopping || st->fd < 0) return 0;
        if (st->TakeLineErrors()) {
            ::tcflush(st->fd, TCIFLUSH);
            return 0;
        }
        ++st->users;
    }
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(1000LL * count + 1000);
    int written = 0;
    while (written < count) {
        const ssize_t n = ::write(st->fd, data + written, static_cast<std::size_t>(count - written));
        if (n > 0) {
            written += static_cast<int>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) break;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) break;
        pollfd fds[2] = {{st->wakeFd, POLLIN, 0}, {st->fd, POLLOUT, 0}};
        const int ready = ::poll(fds, 2, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0 || fds[0].revents != 0 || (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL))) break;
    }
    st->Leave();
    return written;
}

void CSerialPort::Close()
{
    CloseImpl(false);
}

void CSerialPort::CloseAndWaitForReader()
{
    CloseImpl(true);
}

void CSerialPort::CloseImpl(bool waitForReader)
{
    std::shared_ptr<State> st;
    std::thread reader;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        st = std::move(m_state);
        reader = std::move(m_reader);
        m_open = false;
    }
    if (!st) return;
    bool readerBusy;
    {
        std::unique_lock<std::mutex> lock(st->mu);
        st->stopping = true;
        const std::uint64_t one = 1;
        if (st->wakeFd >= 0 && ::write(st->wakeFd, &one, sizeof one) < 0) {
            // An eventfd write only fails on overflow, which one write cannot reach.
        }
        // Calls on the fd end at once now that the wake-up is readable.
        st->idle.wait(lock, [&] { return st->users == 0; });
        if (st->fd >= 0) {
            ClearExclusiveMode(st->fd);
            ::close(st->fd);  // also drops the flock
            st->fd = -1;
        }
        readerBusy = st->handingOver;
    }
    if (reader.joinable()) {
        if (reader.get_id() == std::this_thread::get_id()) {
            reader.detach();  // the reader closes its own port: it returns right after
        } else if (readerBusy && !waitForReader) {
            // A reader inside a hand-over may be waiting for this very thread: it finishes on
            // its own, and is joined later (at the latest by CloseAndWaitForReader).
            std::lock_guard<std::mutex> lock(m_lock);
            m_leftReaders.push_back({std::move(reader), st});
        } else {
            reader.join();
        }
    }
    JoinLeftReaders(waitForReader);
}

bool CSerialPort::IsOpen() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_open;
}
