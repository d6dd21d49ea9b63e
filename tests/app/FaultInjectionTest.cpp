// The frame and dtucfg against a simulated device that misbehaves: it goes away, babbles,
// refuses, stays silent, answers late or oddly, or its port is taken. Each time the tool must
// say so, end the job or close the port in bounded time, leave no thread or descriptor behind
// and no thread busy, and write nothing it should not.
#include "FrameFixture.h"

#include "link/CommandJob.h"
#include "tests/app/CliRun.h"
#include "tests/support/ProcessCounts.h"

#include <algorithm>
#include <vector>

using namespace std::chrono_literals;

namespace {

class FaultInjectionTest : public FrameFixture {
protected:
    // CPU time the process uses while nothing is asked of it: a thread left spinning shows.
    static std::chrono::microseconds CpuWhileIdle(std::chrono::milliseconds wall)
    {
        const auto before = CpuTime();
        std::this_thread::sleep_for(wall);
        return CpuTime() - before;
    }

    void ShowOperationPage()
    {
        if (CControlUI* page = Find("Operation")) page->UserClick();
    }

    // Every job the worker finishes from now on.
    void WatchJobs()
    {
        m_frame->SetJobObserver([this](const JobResult& result) { m_results.push_back(result); });
    }

    std::vector<JobResult> m_results;

    static std::string FdList()
    {
        std::string list;
        for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
            std::error_code ec;
            list +=
                "\n  " + e.path().filename().string() + " -> " + std::filesystem::read_symlink(e.path(), ec).string();
        }
        return list;
    }
};

TEST_F(FaultInjectionTest, DeviceThatGoesAwayClosesThePortAndTheToolGoesOnWhenItIsBack)
{
    const std::string link = m_folder.Path("dtu0");
    setenv("DTU_EXTRA_PORTS", link.c_str(), 1);
    CreateFrame();
    const int threads = ThreadCount();
    const int fds = FdCount();

    struct Case {
        const char* what;
        long hangupAfterBytes;  // sent by the device
        long hangupAfterMore;   // received by the device, from the click on
        const char* control;
    };
    const Case cases[] = {
        {"in the middle of the configuration's answer", 2000, -1, "Load"},
        {"in the middle of a command", -1, 5, "GetVer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SimOptions faulty;
        faulty.linkPath = link;
        faulty.hangupAfterBytes = c.hangupAfterBytes;
        StartDevice(faulty);
        setenv("DTU_EXTRA_PORTS", link.c_str(), 1);
        OpenAndLogIn();
        ShowOperationPage();
        ASSERT_TRUE(PumpUntil([&] { return Find(c.control)->IsEnabled(); }));
        if (c.hangupAfterMore >= 0) m_device->HangupAfterReceiving(static_cast<std::size_t>(c.hangupAfterMore));
        Click(c.control);
        ASSERT_TRUE(PumpUntil([&] { return !m_frame->Port().IsOpen(); })) << LogText();
        EXPECT_NE(LogText().find(GetLangText("OnStartCom", "DeviceLost", "\r\n")), std::string::npos);
        EXPECT_EQ(Find("Open")->GetText(), GetLangText("OnStartCom", "Open"));
        EXPECT_LT(CpuWhileIdle(1000ms), 200ms) << "a thread keeps running";

        // Back on the same path: it opens, logs in, and gets nothing left over from before.
        m_device.reset();
        SimOptions healthy;
        healthy.linkPath = link;
        StartDevice(healthy);
        setenv("DTU_EXTRA_PORTS", link.c_str(), 1);
        OpenAndLogIn();
        Click("Open");
        ASSERT_TRUE(PumpUntil([&] { return !m_device->InSettingMode(); }));
        EXPECT_EQ(m_device->Transcript(), (std::vector<std::string>{"s", "at+quit"}));
        m_device.reset();
        EXPECT_TRUE(PumpUntil([&] { return ThreadCount() == threads && FdCount() == fds; }))
            << ThreadCount() << " threads (" << threads << " before), " << FdCount() << " descriptors (" << fds << ")"
            << FdList();
    }
}

// Random bytes at full speed: the receive buffer stays at its capacity, the log pane within its
// limit, the memory bounded; the port still closes at once.
TEST_F(FaultInjectionTest, BabblingDeviceKeepsEverythingBounded)
{
    SimOptions options;
    options.babbleBytesPerSecond = 0;
    StartDevice(options);
    CreateFrame();
    const int threads = ThreadCount();
    const long long memory = ResidentBytes();
    Click("Open");
    ASSERT_TRUE(m_frame->Port().IsOpen());
    // At least 3 s and 1 MiB of babble, however slow the machine: the bounds are of memory,
    // not of time.
    const auto start = std::chrono::steady_clock::now();
    const auto enough = [&] {
        return std::chrono::steady_clock::now() - start >= 3s && m_device->BytesSent() > 1u << 20;
    };
    std::size_t held = 0;
    while (!enough() && std::chrono::steady_clock::now() - start < 120s) {
        Pump(100ms);
        held = std::max(held, m_frame->Received().Length());
        EXPECT_LE(m_frame->Received().Length(), CReceiveBuffer::kCapacity);
    }
    EXPECT_EQ(held, CReceiveBuffer::kCapacity) << "the buffer keeps its newest bytes";
    auto* pane = dynamic_cast<CRichEditUI*>(Find("richedit"));
    ASSERT_NE(pane, nullptr);
    EXPECT_LE(pane->GetTextLength(), pane->GetLimitText());
    EXPECT_LT(ResidentBytes() - memory, 64LL << 20);
    EXPECT_GT(m_device->BytesSent(), 1u << 20) << "the device did not babble";

    Click("Open");
    EXPECT_FALSE(m_frame->Port().IsOpen());
    EXPECT_TRUE(PumpUntil([&] { return ThreadCount() == threads; }));
    EXPECT_LT(CpuWhileIdle(1000ms), 200ms);
}

// Answers that do not help: every command refused, none answered, or each answer just after
// the time-out. A job ends by its own answer or its time-out; a late answer completes nothing.
TEST_F(FaultInjectionTest, RefusedSilentAndLateAnswersEndEachJobOnItsOwn)
{
    m_timeoutScale = 20;  // 5000 ms answers: 1000 ms; the grace for a late one: 214 ms
    struct Case {
        const char* what;
        std::set<std::string> error, silent;
        int lateMs;
        JobOutcome outcome;
        const char* logged;
    };
    const Case cases[] = {
        {"every command refused", {"*"}, {}, 0, JobOutcome::Answered, "ERROR"},
        {"no answer", {}, {"*"}, 0, JobOutcome::TimedOut, nullptr},
        {"each answer after the time-out, within the grace", {}, {}, 1100, JobOutcome::TimedOut, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SimOptions options;
        options.errorFor = c.error;
        options.noAnswer = c.silent;
        options.lateMs = c.lateMs;
        StartDevice(options);
        CreateFrame();
        OpenAndLogIn();
        ShowOperationPage();
        ASSERT_TRUE(PumpUntil([&] { return Find("GetVer")->IsEnabled(); }));
        WatchJobs();
        m_frame->Jobs().PushJob({KIND_VERSION, "\r\nAt+VER\r\n", "", ""});
        m_frame->Jobs().PushJob({KIND_SIM, "\r\nAT+CPIN?\r\n", "", ""});
        m_frame->Jobs().PushJob({KIND_VERSION, "\r\nAt+VER\r\n", "", ""});
        ASSERT_TRUE(PumpUntil([&] { return m_results.size() == 3; }, 20s)) << LogText();
        for (const JobResult& result : m_results) {
            EXPECT_EQ(result.outcome, c.outcome) << result.job.command << ": " << result.answer;
            // The SIM query never takes the version's answer, nor the other way round.
            if (result.job.kind == KIND_SIM) {
                EXPECT_EQ(result.answer.find("Software Version"), std::string::npos);
            } else {
                EXPECT_EQ(result.answer.find("+CPIN"), std::string::npos);
            }
        }
        if (c.logged) {
            EXPECT_NE(LogText().find(c.logged), std::string::npos);
        }
        if (c.outcome == JobOutcome::TimedOut) {
            EXPECT_NE(LogText().find(GetLangText("WorkerJobThreadProc", "OutTime", "\r\n")), std::string::npos);
        }
        EXPECT_TRUE(m_frame->Port().IsOpen());
        // Each command went out once, nothing else.
        EXPECT_EQ(m_device->Transcript(), (std::vector<std::string>{"s", "At+VER", "AT+CPIN?", "At+VER"}));
        m_frame->SetJobObserver({});
        m_frame->Jobs().ClearJobs();
        m_frame->StopWorker();
        m_frame.reset();
        m_device.reset();
        m_results.clear();
    }
}

// Replies that are long, hold zero bytes, or come one byte at a time, through dtucfg.
TEST_F(FaultInjectionTest, OddRepliesAreReadWhole)
{
    struct Case {
        const char* what;
        SimOptions options;
        std::string command;
        std::vector<std::string> out;
        std::string err;
    };
    SimOptions longLog;
    longLog.logLines = 600;
    SimOptions zeroBytes;
    zeroBytes.zeroBytes = true;
    zeroBytes.initialValues = {{"LORA ID", "4711"}};
    SimOptions byteByByte;
    byteByByte.byteGapUs = 300;
    const Case cases[] = {
        {"a device log over 16000 bytes", longLog, "log", {"#599 signal quality 23", "OK"}, "longer than 16000 bytes"},
        {"zero bytes in the configuration", zeroBytes, "show", {"LORA ID=4711"}, ""},
        {"each byte on its own", byteByByte, "ver", {"Software Version: V2.3.1 Build 2018-04-18", "OK"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SimOptions options = c.options;
        options.promptSeconds = 0;
        StartDevice(options);
        const RunResult r = RunCli("--timeout 20 --port " + m_device->SlavePath() + " " + c.command);
        EXPECT_EQ(r.status, 0) << r.err;
        for (const std::string& line : c.out) EXPECT_NE(r.out.find(line), std::string::npos) << line;
        if (!c.err.empty()) {
            EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        }
        m_device.reset();
    }
}

// A second instance on the same port is refused, naming the one that holds it.
TEST_F(FaultInjectionTest, SecondInstanceOnTheSamePortIsRefused)
{
    StartDevice();
    CreateFrame();
    OpenAndLogIn();
    const RunResult second = RunCli("--timeout 5 --port " + m_device->SlavePath() + " ver");
    EXPECT_EQ(second.status, 3);
    EXPECT_NE(second.err.find(m_device->SlavePath() + " is in use by"), std::string::npos) << second.err;
    EXPECT_TRUE(m_frame->Port().IsOpen());
    EXPECT_EQ(m_device->Transcript(), std::vector<std::string>{"s"}) << "the second instance wrote to the device";
}

}  // namespace
