#include "link/SerialPort.h"

#include "link/LinkMessages.h"
#include "link/PortAccess.h"
#include "tests/link/PtyPair.h"
#include "ui/MessageLoop.h"

#include <gtest/gtest.h>
#include <sys/ioctl.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <future>
#include <mutex>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Records every block; can hold the reader inside its hand-over until released.
class RecordingOwner : public IMessageTarget {
public:
    bool PostMessage(UINT, WPARAM, LPARAM) override { return true; }
    LRESULT SendMessage(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        if (msg != UM_COMM_RXDATA) return 0;
        char* bytes = reinterpret_cast<char*>(wParam);
        bytes[lParam] = '\0';  // the block must have room for the terminator
        std::unique_lock<std::mutex> lock(m_mu);
        m_blocks.emplace_back(bytes, static_cast<std::size_t>(lParam));
        ++m_inHandler;
        m_cv.notify_all();
        m_cv.wait(lock, [&] { return !m_hold; });
        --m_inHandler;
        m_cv.notify_all();
        return 0;
    }

    void Hold(bool hold)
    {
        std::lock_guard<std::mutex> lock(m_mu);
        m_hold = hold;
        m_cv.notify_all();
    }
    bool InHandler()
    {
        std::lock_guard<std::mutex> lock(m_mu);
        return m_inHandler > 0;
    }
    bool WaitInHandler()
    {
        std::unique_lock<std::mutex> lock(m_mu);
        return m_cv.wait_for(lock, 10s, [&] { return m_inHandler > 0; });
    }
    bool WaitBytes(std::size_t count)
    {
        std::unique_lock<std::mutex> lock(m_mu);
        return m_cv.wait_for(lock, 10s, [&] { return TotalLocked() >= count; });
    }
    std::vector<std::string> Blocks()
    {
        std::lock_guard<std::mutex> lock(m_mu);
        return m_blocks;
    }
    std::string All()
    {
        std::lock_guard<std::mutex> lock(m_mu);
        return std::accumulate(m_blocks.begin(), m_blocks.end(), std::string());
    }

private:
    std::size_t TotalLocked() const
    {
        std::size_t total = 0;
        for (const auto& b : m_blocks) total += b.size();
        return total;
    }
    std::mutex m_mu;
    std::condition_variable m_cv;
    std::vector<std::string> m_blocks;
    int m_inHandler = 0;
    bool m_hold = false;
};

struct Boxes {
    std::mutex mu;
    std::vector<std::pair<std::string, std::string>> shown;
    CSerialPort::BoxShower Shower()
    {
        return [this](const std::string& text, const std::string& caption) {
            std::lock_guard<std::mutex> lock(mu);
            shown.emplace_back(text, caption);
        };
    }
};

std::string Pattern(std::size_t n)
{
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>('A' + i % 26);
    return s;
}

// A pseudo-terminal keeps 8 data bits without parity whatever it is told (CommSettingsTest
// covers those bits); speed, stop bits and raw mode show on it.
TEST(SerialPort, AppliesLineSettingsInRawMode)
{
    struct Case {
        int baud;
        char parity;
        int data;
        int stop;
        speed_t speed;
    };
    const Case cases[] = {
        {9600, 'N', 8, 1, B9600},
        {115200, 'E', 7, 2, B115200},
        {1200, 'O', 8, 1, B1200},
        {2400, 'S', 5, 2, B2400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.baud) + c.parity);
        PtyPair pty;
        ASSERT_TRUE(pty.ok());
        // Cooked settings first, so that raw mode is seen to be applied.
        termios cooked = pty.SlaveSettings();
        cooked.c_lflag |= ECHO | ICANON;
        cooked.c_iflag |= ICRNL | IXON;
        cooked.c_oflag |= OPOST;
        ::tcsetattr(pty.slaveHeld, TCSANOW, &cooked);

        Boxes boxes;
        CSerialPort port;
        port.SetBoxShower(boxes.Shower());
        RecordingOwner owner;
        ASSERT_TRUE(port.OpenPath(&owner, pty.slavePath, c.baud, c.parity, c.data, c.stop, EV_RXCHAR | EV_CTS));
        EXPECT_TRUE(port.IsOpen());
        EXPECT_TRUE(boxes.shown.empty());
        const termios tio = pty.SlaveSettings();
        EXPECT_EQ(cfgetospeed(&tio), c.speed);
        EXPECT_EQ(cfgetispeed(&tio), c.speed);
        EXPECT_EQ((tio.c_cflag & CSTOPB) != 0, c.stop == 2);
        EXPECT_EQ(tio.c_cflag & (CLOCAL | CREAD), CLOCAL | CREAD);
        EXPECT_EQ(tio.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u);
        EXPECT_EQ(tio.c_iflag & (ICRNL | INLCR | IGNCR | IXON | IXOFF), 0u);
        EXPECT_EQ(tio.c_oflag & OPOST, 0u);
        port.Close();
        EXPECT_FALSE(port.IsOpen());
    }
}

TEST(SerialPort, RefusedSettingsShowTheBoxAndKeepThePortOpenUnchanged)
{
    struct Case {
        int baud;
        char parity;
        int data;
        int stop;
    };
    // An empty check code gives 8 data bits and 0 stop bits.
    const Case cases[] = {{9600, 'N', 8, 0}, {12345, 'N', 8, 1}, {9600, 'X', 8, 1}, {9600, 'N', 9, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.baud) + c.parity + std::to_string(c.data) + std::to_string(c.stop));
        PtyPair pty;
        ASSERT_TRUE(pty.ok());
        termios before = pty.SlaveSettings();
        before.c_lflag |= ECHO;
        ::tcsetattr(pty.slaveHeld, TCSANOW, &before);
        before = pty.SlaveSettings();

        Boxes boxes;
        CSerialPort port;
        port.SetBoxShower(boxes.Shower());
        RecordingOwner owner;
        EXPECT_TRUE(port.OpenPath(&owner, pty.slavePath, c.baud, c.parity, c.data, c.stop, EV_RXCHAR, 12));
        EXPECT_TRUE(port.IsOpen());
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].first,
                  "WARNING:  BuildCommDCB() Failed with the following error: \nInvalid argument\nPort: 12\n");
        EXPECT_EQ(boxes.shown[0].second, "Application Error");
        const termios after = pty.SlaveSettings();
        EXPECT_EQ(after.c_cflag, before.c_cflag);
        EXPECT_EQ(after.c_lflag, before.c_lflag);
        EXPECT_EQ(cfgetospeed(&after), cfgetospeed(&before));
    }
}

TEST(SerialPort, OpenFailsQuietlyForAMissingOrBusyDevice)
{
    Boxes boxes;
    RecordingOwner owner;
    CSerialPort port;
    port.SetBoxShower(boxes.Shower());
    EXPECT_FALSE(port.OpenPath(&owner, "/dev/does-not-exist-h5", 9600, 'N', 8, 1, EV_RXCHAR));
    EXPECT_FALSE(port.IsOpen());

    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    CSerialPort first;
    ASSERT_TRUE(first.OpenPath(&owner, pty.slavePath, 9600, 'N', 8, 1, EV_RXCHAR));
    EXPECT_FALSE(port.OpenPath(&owner, pty.slavePath, 9600, 'N', 8, 1, EV_RXCHAR));
    EXPECT_FALSE(port.IsOpen());
    first.Close();
    EXPECT_TRUE(port.OpenPath(&owner, pty.slavePath, 9600, 'N', 8, 1, EV_RXCHAR));
    EXPECT_TRUE(boxes.shown.empty());
}

TEST(SerialPort, DeliversBlocksWholeAndInOrder)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    RecordingOwner owner;
    CSerialPort port;
    ASSERT_TRUE(port.OpenPath(&owner, pty.slavePath, 9600, 'N', 8, 1, EV_RXCHAR));
    ASSERT_TRUE(port.StartReader());

    // A short reply arrives as one block.
    ASSERT_TRUE(pty.Send("\r\nOK\r\n"));
    ASSERT_TRUE(owner.WaitBytes(6));
    EXPECT_EQ(owner.Blocks(), std::vector<std::string>{"\r\nOK\r\n"});

    // A burst of 6000 bytes, sent while the receiver is busy, comes in blocks of at most 4095.
    owner.Hold(true);
    ASSERT_TRUE(pty.Send("x"));
    ASSERT_TRUE(owner.WaitInHandler());
    const std::string burst = Pattern(6000);
    std::thread device([&] { pty.Send(burst); });
    std::this_thread::sleep_for(100ms);
    owner.Hold(false);
    device.join();
    ASSERT_TRUE(owner.WaitBytes(6 + 1 + 6000));
    const auto blocks = owner.Blocks();
    EXPECT_GE(blocks.size(), 4u);
    for (const auto& b : blocks) EXPECT_LE(b.size(), 4095u);
    EXPECT_EQ(owner.All(), "\r\nOK\r\nx" + burst);
}

TEST(SerialPort, WriteSendsEverythingAndNothingWhenClosed)
{
    CSerialPort port;
    EXPECT_EQ(port.Write("AT\r\n", 4), 0);

    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    RecordingOwner owner;
    ASSERT_TRUE(port.OpenPath(&owner, pty.slavePath, 9600, 'N', 8, 1, EV_RXCHAR));
    const std::string command = "\r\nAT+SHOW\r\n";
    EXPECT_EQ(port.Write(command.data(), static_cast<int>(command.size())), static_cast<int>(command.size()));
    EXPECT_EQ(pty.Receive(command.size()), command);

    // Writers on several threads: each write arrives whole.
    const std::string a(300, 'a'), b(300, 'b');
    std::thread t1([&] {
        for (int i = 0; i < 5; ++i) port.Write(a.data(), 300);
    });
    std::thread t2([&] {
        for (int i = 0; i < 5; ++i) port.Write(b.data(), 300);
    });
    const std::string mixed = pty.Receive(3000);
    t1.join();
    t2.join();
    ASSERT_EQ(mixed.size(), 3000u);
    for (std::size_t i = 0; i < mixed.size(); i += 300)
        EXPECT_EQ(mixed.substr(i, 300).find_first_not_of(mixed[i]), std::string::npos) << i;

    port.Close();
    EXPECT_EQ(port.Write("s", 1), 0);
    EXPECT_EQ(pty.Receive(1, 200), "");
}

TEST(SerialPort, CloseDuringAHandOverNeitherWaitsNorDeliversAgain)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    RecordingOwner owner;
    CSerialPort port;
    ASSERT_TRUE(port.OpenPath(&owner, pty.slavePath, 9600, 'N', 8, 1, EV_RXCHAR));
    ASSERT_TRUE(port.StartReader());
    owner.Hold(true);
    ASSERT_TRUE(pty.Send("first"));
    ASSERT_TRUE(owner.WaitInHandler());
    ASSERT_TRUE(pty.Send("second"));

    // The reader waits for this thread, as it would for the main thread.
    auto closing = std::async(std::launch::async, [&] { port.Close(); });
    const bool closed = closing.wait_for(10s) == std::future_status::ready;
    owner.Hold(false);
    ASSERT_TRUE(closed) << "Close waited for the reader's hand-over";
    EXPECT_FALSE(port.IsOpen());

    // The device was given up at once: it can be opened again while the old reader finishes.
    CSerialPort again;
    EXPECT_TRUE(again.OpenPath(&owner, pty.slavePath, 9600, 'N', 8, 1, EV_RXCHAR));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(owner.Blocks(), std::vector<std::string>{"first"});
}

TEST(SerialPort, CloseAndWaitForReaderReturnsOnlyOnceTheHandOverIsOver)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    RecordingOwner owner;
    CSerialPort port;
    ASSERT_TRUE(port.OpenPath(&owner, pty.slavePath, 9600, 'N', 8, 1, EV_RXCHAR));
    ASSERT_TRUE(port.StartReader());
    owner.Hold(true);
    ASSERT_TRUE(pty.Send("block"));
    ASSERT_TRUE(owner.WaitInHandler());

    // The owner is about to go: the reader must be out of it when the close returns.
    auto closing = std::async(std::launch::async, [&] { port.CloseAndWaitForReader(); });
    EXPECT_EQ(closing.wait_for(200ms), std::future_status::timeout);
    owner.Hold(false);
    ASSERT_EQ(closing.wait_for(10s), std::future_status::ready);
    EXPECT_FALSE(owner.InHandler());
    EXPECT_FALSE(port.IsOpen());
}

// Teardown waits also for a reader that an earlier Close left inside its hand-over: it must be
// out of the owner before the owner may go.
TEST(SerialPort, CloseAndWaitForReaderAlsoWaitsForAReaderLeftBehind)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    RecordingOwner owner;
    CSerialPort port;
    ASSERT_TRUE(port.OpenPath(&owner, pty.slavePath, 9600, 'N', 8, 1, EV_RXCHAR));
    ASSERT_TRUE(port.StartReader());
    owner.Hold(true);
    ASSERT_TRUE(pty.Send("block"));
    ASSERT_TRUE(owner.WaitInHandler());
    auto closing = std::async(std::launch::async, [&] { port.Close(); });
    ASSERT_EQ(closing.wait_for(10s), std::future_status::ready);

    // Opened and closed again: the reader of the first open is still in the owner.
    ASSERT_TRUE(port.OpenPath(&owner, pty.slavePath, 9600, 'N', 8, 1, EV_RXCHAR));
    ASSERT_TRUE(port.StartReader());
    auto teardown = std::async(std::launch::async, [&] { port.CloseAndWaitForReader(); });
    EXPECT_EQ(teardown.wait_for(200ms), std::future_status::timeout);
    owner.Hold(false);
    ASSERT_EQ(teardown.wait_for(10s), std::future_status::ready);
    EXPECT_FALSE(owner.InHandler());
}

// Another program that took no lock but put the terminal in exclusive mode holds the port.
TEST(SerialPort, APortInExclusiveModeIsInUse)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    ASSERT_EQ(::ioctl(pty.slaveHeld, TIOCEXCL), 0);
    RecordingOwner owner;
    CSerialPort port;
    errno = 0;
    EXPECT_FALSE(port.OpenPath(&owner, pty.slavePath, 9600, 'N', 8, 1, EV_RXCHAR));
    EXPECT_EQ(errno, EBUSY);
    EXPECT_EQ(ProbePortOpen(pty.slavePath), EBUSY);
    EXPECT_EQ(DiagnosePortOpen(pty.slavePath, EBUSY).kind, PortOpenProblem::Busy);

    ASSERT_EQ(::ioctl(pty.slaveHeld, TIOCNXCL), 0);
    EXPECT_TRUE(port.OpenPath(&owner, pty.slavePath, 9600, 'N', 8, 1, EV_RXCHAR));
    // Our own exclusive mode is ours: closing and opening again works.
    port.Close();
    EXPECT_TRUE(port.OpenPath(&owner, pty.slavePath, 9600, 'N', 8, 1, EV_RXCHAR));
}

// The port as the application uses it: the owner is a window of the real message loop, the
// reader's sends are handled on the loop's thread, and that thread opens and closes the port.
TEST(SerialPort, OpenCloseLoopsWhileDataFlows)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    CMessageLoop loop;
    std::atomic<std::size_t> received{0};
    std::function<void()> onData;
    const HWND hwnd = loop.AddWindow([&](UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (msg == UM_COMM_RXDATA) {
            reinterpret_cast<char*>(wParam)[lParam] = '\0';
            received += static_cast<std::size_t>(lParam);
            if (onData) onData();
        }
        return 0;
    });
    struct Target : IMessageTarget {
        CMessageLoop& loop;
        HWND hwnd;
        Target(CMessageLoop& l, HWND h) : loop(l), hwnd(h) {}
        bool PostMessage(UINT m, WPARAM w, LPARAM l) override { return loop.Post(hwnd, m, w, l); }
        LRESULT SendMessage(UINT m, WPARAM w, LPARAM l) override { return loop.Send(hwnd, m, w, l); }
    } target(loop, hwnd);

    std::atomic<bool> stop{false};
    std::thread device([&] {
        const std::string chunk = Pattern(512);
        while (!stop) {
            pty.Send(chunk);  // blocks only while nobody reads
            std::this_thread::sleep_for(1ms);
        }
    });

    // Each open lasts until data has arrived; every other close runs inside the hand-over
    // itself, the rest from a posted task while the reader waits to hand over its next block.
    CSerialPort port;
    int cycles = 0;
    std::function<void()> cycle;
    auto next = [&] {
        if (++cycles == 60) loop.PostQuit(0);
        else loop.PostTask(cycle);
    };
    cycle = [&] {
        if (port.IsOpen()) {
            port.Close();
            next();
            return;
        }
        EXPECT_TRUE(port.OpenPath(&target, pty.slavePath, 115200, 'N', 8, 1, EV_RXCHAR));
        EXPECT_TRUE(port.StartReader());
    };
    onData = [&] {
        if (!port.IsOpen()) return;
        if (cycles % 2 == 0) {
            port.Close();
            next();
        } else {
            loop.PostTask(cycle);
        }
    };
    loop.PostTask(cycle);
    loop.Run();
    port.Close();
    stop = true;
    device.join();
    EXPECT_EQ(cycles, 60);
    EXPECT_GT(received.load(), 0u);
}

TEST(SerialPort, ADeviceThatGoesAwayIsReportedOnce)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    RecordingOwner owner;
    Boxes boxes;
    std::atomic<int> lost{0};
    CSerialPort port;
    port.SetBoxShower(boxes.Shower());
    port.SetDeviceLostHandler([&] { ++lost; });
    ASSERT_TRUE(port.OpenPath(&owner, pty.slavePath, 9600, 'N', 8, 1, EV_RXCHAR));
    ASSERT_TRUE(port.StartReader());
    ASSERT_TRUE(pty.Send("bye"));
    ASSERT_TRUE(owner.WaitBytes(3));

    pty.CloseMaster();
    for (int i = 0; i < 200 && lost == 0; ++i) std::this_thread::sleep_for(10ms);
    std::this_thread::sleep_for(200ms);  // a spinning reader would report again meanwhile
    EXPECT_EQ(lost.load(), 1);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(owner.All(), "bye");
    EXPECT_EQ(port.Write("s", 1), 0);
    port.Close();
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(lost.load(), 1);
}

TEST(SerialPort, ErrorTextIsComposedInFull)
{
    Boxes boxes;
    CSerialPort port;
    port.SetBoxShower(boxes.Shower());
    port.ReportCommError("SetCommState()", EIO);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].first,
              "WARNING:  SetCommState() Failed with the following error: \nInput/output error\nPort: 0\n");
}

}  // namespace
