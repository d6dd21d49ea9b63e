// The port against the simulated device: what the application's receive side will see.
#include "link/SerialPort.h"

#include "link/LinkMessages.h"
#include "tools/sim/SimDevice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

using namespace std::chrono_literals;

namespace {

// Gathers what the port hands over. The port's reader calls SendMessage while the test thread
// waits and looks, so the mutex guards both the text and the block count.
class Collector : public IMessageTarget {
public:
    bool PostMessage(UINT, WPARAM, LPARAM) override { return true; }
    LRESULT SendMessage(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        if (msg == UM_COMM_RXDATA) {
            std::lock_guard<std::mutex> lock(m_mu);
            // wParam carries the address of the block and lParam its length. The bytes are copied
            // before returning, so nothing here refers to the sender's memory afterwards.
            m_text.append(reinterpret_cast<const char*>(wParam), static_cast<std::size_t>(lParam));
            ++m_blocks;
            m_cv.notify_all();
        }
        return 0;
    }
    bool Await(const std::string& text)
    {
        std::unique_lock<std::mutex> lock(m_mu);
        // Searches all text gathered so far, so a string split over two blocks is found, and so is
        // one that came before the wait began.
        return m_cv.wait_for(lock, 20s, [&] { return m_text.find(text) != std::string::npos; });
    }
    std::string Take()
    {
        std::lock_guard<std::mutex> lock(m_mu);
        std::string s;
        // Emptying the text keeps an old reply from satisfying a later Await. The block count runs
        // on.
        s.swap(m_text);
        return s;
    }
    int Blocks()
    {
        std::lock_guard<std::mutex> lock(m_mu);
        return m_blocks;
    }

private:
    std::mutex m_mu;
    std::condition_variable m_cv;
    std::string m_text;
    int m_blocks = 0;
};

TEST(SerialPortSim, ReadsAThrottledReplyAndNoticesTheDeviceGoing)
{
    SimOptions o;
    o.promptSeconds = 30;
    o.baud = 115200;
    CSimDevice device(o);
    ASSERT_TRUE(device.Start());

    Collector owner;
    // Outlives the port, whose handler refers to it.
    std::atomic<int> lost{0};
    CSerialPort port;
    port.SetDeviceLostHandler([&] { ++lost; });
    ASSERT_TRUE(port.OpenPath(&owner, device.SlavePath(), 115200, 'N', 8, 1, EV_RXCHAR | EV_CTS));
    ASSERT_TRUE(port.StartReader());
    // The device's prompt must have arrived before the "s" that answers it is sent; AT+SHOW
    // follows only once setting mode is confirmed.
    ASSERT_TRUE(owner.Await("'s' key"));
    ASSERT_EQ(port.Write("s", 1), 1);
    ASSERT_TRUE(owner.Await("enter setting!\r\n"));
    owner.Take();

    // The count is never reset, so the blocks of this reply are the difference from here.
    const int before = owner.Blocks();
    const std::string show = "\r\nAT+SHOW\r\n";
    ASSERT_EQ(port.Write(show.data(), static_cast<int>(show.size())), static_cast<int>(show.size()));
    ASSERT_TRUE(owner.Await("RF MODEL: EC20\r\n\r\nOK\r\n"));
    EXPECT_GT(owner.Blocks() - before, 1);  // a slow line hands the reply over piecemeal
    const std::string reply = owner.Take();
    EXPECT_NE(reply.find("Access Point Name:"), std::string::npos);

    device.Hangup();
    // Waits at most 500 * 10 ms = 5 s for the first report; the pause after it gives a wrongly
    // repeated one time to show.
    for (int i = 0; i < 500 && lost == 0; ++i) std::this_thread::sleep_for(10ms);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(lost.load(), 1);
    port.Close();
    EXPECT_FALSE(port.IsOpen());
}

}  // namespace
