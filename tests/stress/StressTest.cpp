// Long runs that the normal tests keep short: many open/close cycles of the frame's port while
// the device streams, many dtucfg runs one after the other against one device, and a device
// babbling for half a minute. Each leaves the process with the threads and descriptors it had.
// Run by scripts/stress.sh; STRESS_CYCLES, STRESS_RUNS and STRESS_BABBLE_SECONDS change the sizes.
#include "tests/app/CliRun.h"
#include "tests/app/FrameFixture.h"
#include "tests/support/ProcessCounts.h"

#include <cstdio>
#include <cstdlib>

using namespace std::chrono_literals;

namespace {

// Reads a size from the environment. Unset, non-numeric, zero and negative values give the
// fallback; atoi stops at the first non-digit, so "20x" counts as 20.
int Setting(const char* name, int fallback)
{
    const char* value = std::getenv(name);
    return value && std::atoi(value) > 0 ? std::atoi(value) : fallback;
}

class StressTest : public FrameFixture {
protected:
    static double Seconds(std::chrono::steady_clock::time_point since)
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
    }
};

TEST_F(StressTest, OpenCloseCyclesWhileTheDeviceStreams)
{
    const int cycles = Setting("STRESS_CYCLES", 1000);
    SimOptions options;
    options.babbleBytesPerSecond = 100000;  // data in every cycle, some of it mid hand-over
    StartDevice(options);
    CreateFrame();
    // Counted after the device and the frame are up, so that their own threads and descriptors
    // belong to the baseline and only what the cycles add shows as a difference.
    const int threads = ThreadCount();
    const int fds = FdCount();
    const auto start = std::chrono::steady_clock::now();
    int failed = 0;
    for (int i = 0; i < cycles; ++i) {
        // The same button opens and closes: the first click of a cycle must leave the port open,
        // the second closed.
        Click("Open");
        if (!m_frame->Port().IsOpen()) ++failed;
        // Pumps for 0 to 6 ms in turn (cycle 6 waits 6 ms, cycle 7 none again), so that the close
        // meets the stream at different moments.
        Pump(std::chrono::milliseconds(i % 7));
        Click("Open");
        if (m_frame->Port().IsOpen()) ++failed;
    }
    EXPECT_EQ(failed, 0);
    // Checks repeatedly while pumping instead of comparing once, so a thread still winding down
    // after the last close does not count as left behind.
    EXPECT_TRUE(PumpUntil([&] { return ThreadCount() == threads && FdCount() == fds; }))
        << ThreadCount() << " threads (" << threads << " before), " << FdCount() << " descriptors (" << fds << ")";
    std::printf(
        "[ stress ] %d open/close cycles in %.1f s; %zu bytes streamed; threads %d -> %d, descriptors %d -> %d\n",
        cycles, Seconds(start), m_device->BytesSent(), threads, ThreadCount(), fds, FdCount());
}

TEST_F(StressTest, DtucfgRunsBackToBackAgainstOneDevice)
{
    const int runs = Setting("STRESS_RUNS", 500);
    SimOptions options;
    options.promptSeconds = 0;
    StartDevice(options);
    const int threads = ThreadCount();
    const int fds = FdCount();
    const auto start = std::chrono::steady_clock::now();
    int failed = 0;
    std::string firstFailure;
    for (int i = 0; i < runs; ++i) {
        const RunResult r = RunCli("--timeout 10 --port " + m_device->SlavePath() + " ver");
        if (r.status != 0 || r.out.find("Software Version:") == std::string::npos) {
            // True for the first failure only; later ones raise the count but keep the first
            // message, which the final check prints.
            if (failed++ == 0)
                firstFailure = "run " + std::to_string(i) + ": status " + std::to_string(r.status) + ": " + r.err;
        }
    }
    EXPECT_EQ(failed, 0) << firstFailure;
    EXPECT_FALSE(m_device->InSettingMode()) << "the last run left the device in setting mode";
    // Compared at once, without pumping: a descriptor or thread that the runs left in this process
    // shows here.
    EXPECT_EQ(ThreadCount(), threads);
    EXPECT_EQ(FdCount(), fds);
    std::printf("[ stress ] %d dtucfg runs in %.1f s (%.0f ms each), %d failed; device threads %d -> %d, descriptors "
                "%d -> %d\n",
                runs, Seconds(start), 1000 * Seconds(start) / runs, failed, threads, ThreadCount(), fds, FdCount());
}

TEST_F(StressTest, DeviceBabblesAtFullSpeed)
{
    const int seconds = Setting("STRESS_BABBLE_SECONDS", 30);
    SimOptions options;
    options.babbleBytesPerSecond = 0;
    StartDevice(options);
    CreateFrame();
    const int threads = ThreadCount();
    const long long memory = ResidentBytes();
    // Starts at the baseline, so peak - memory cannot be negative even if the resident size
    // shrinks.
    long long peak = memory;
    Click("Open");
    ASSERT_TRUE(m_frame->Port().IsOpen());
    auto* pane = dynamic_cast<CRichEditUI*>(Find("richedit"));
    ASSERT_NE(pane, nullptr);
    const auto start = std::chrono::steady_clock::now();
    int paneOver = 0;
    int bufferOver = 0;
    while (Seconds(start) < seconds) {
        Pump(100ms);
        peak = std::max(peak, ResidentBytes());
        // Each comparison adds 0 or 1, so the totals are the number of samples over a limit. At
        // one sample per 100 ms the default 30 s give at most about 300, and a failure is reported
        // once after the loop rather than at every sample.
        paneOver += pane->GetTextLength() > pane->GetLimitText();
        bufferOver += m_frame->Received().Length() > CReceiveBuffer::kCapacity;
    }
    EXPECT_EQ(paneOver, 0);
    EXPECT_EQ(bufferOver, 0);
    // 64LL << 20 is 67,108,864 bytes (64 MiB), the growth allowed over the baseline taken before
    // the port was opened.
    EXPECT_LT(peak - memory, 64LL << 20);
    const std::size_t sent = m_device->BytesSent();
    Click("Open");
    EXPECT_FALSE(m_frame->Port().IsOpen());
    EXPECT_TRUE(PumpUntil([&] { return ThreadCount() == threads; }));
    // CPU time is summed over all threads of the process. With the port closed, one second of
    // sleep should cost little; a thread left spinning would use close to a full second and exceed
    // the 200 ms.
    const auto cpu = CpuTime();
    std::this_thread::sleep_for(1s);
    const auto idleCpu = CpuTime() - cpu;
    EXPECT_LT(idleCpu, 200ms);
    std::printf("[ stress ] babbling for %d s: %zu bytes (%.1f MB/s), memory %+.1f MB at most, log pane %d of %d "
                "characters at the end, CPU %lld ms in the idle second after\n",
                seconds, sent, sent / 1e6 / seconds, (peak - memory) / 1e6, pane->GetTextLength(), pane->GetLimitText(),
                static_cast<long long>(idleCpu.count() / 1000));
}

}  // namespace
