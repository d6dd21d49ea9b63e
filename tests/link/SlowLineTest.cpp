// Writes, the clock and the factory reset over a slow line: the simulated device sends its
// answers at 1200 baud, so they arrive in pieces, "OK" apart from its line end; the same with a
// device that echoes every byte, values ending in "OK" among them.
#include "link/DeviceDialog.h"
#include "link/SerialPort.h"
#include "link/Worker.h"
#include "tools/sim/SimDevice.h"

#include "DialogFakes.h"

#include <gtest/gtest.h>

namespace {

// The port's owner window: each received block goes to the receive side on the main thread,
// and the reader waits for it there, as the frame does.
class Owner : public IMessageTarget {
public:
    Owner(FakeMainThread& main, CDeviceDialog*& dialog) : m_main(main), m_dialog(dialog) {}
    bool PostMessage(UINT, WPARAM, LPARAM) override { return true; }
    LRESULT SendMessage(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        if (msg == UM_COMM_RXDATA && m_dialog)
            m_main.RunAndWait(
                [&] { m_dialog->OnReceive(reinterpret_cast<const char*>(wParam), static_cast<int>(lParam)); });
        return 0;
    }

private:
    FakeMainThread& m_main;
    CDeviceDialog*& m_dialog;
};

// One run over a fresh device; failures are the caller's.
void RunSlowLine(bool echo)
{
    SimOptions options;
    options.echo = echo;
    options.baud = 1200;
    options.promptSeconds = 0;
    options.noAnswer = {"AT+SHOW"};  // the read after the reset would take a minute at this speed
    CSimDevice device(options);
    std::string error;
    ASSERT_TRUE(device.Start(&error)) << error;

    FakeMainThread main;
    CReceiveBuffer rx;
    std::atomic<int> pending{KIND_NONE};
    CManualResetEvent event;
    CJobQueue jobs;
    std::atomic<int> multiplier{1};
    std::atomic<bool> loggedIn{true};
    LogSink log;
    CDeviceDialog* dialogPtr = nullptr;
    Owner owner(main, dialogPtr);
    CSerialPort port;
    ASSERT_TRUE(port.OpenPath(&owner, device.SlavePath(), 1200, 'N', 8, 1, EV_RXCHAR));
    ASSERT_TRUE(port.StartReader());

    CDeviceDialog dialog(DeviceDialogContext{.received = rx,
                                             .pendingKind = pending,
                                             .replyEvent = event,
                                             .jobs = jobs,
                                             .port = port,
                                             .loggedIn = loggedIn,
                                             .postLog = [&](const std::string& t) { log.Add(t); },
                                             .texts = &kFakeTexts});
    dialogPtr = &dialog;
    main.RunAndWait([&] { dialog.OnLogin(); });
    ASSERT_TRUE(WaitUntil([&] { return device.InSettingMode() && pending.load() == KIND_NONE; }));

    std::mutex acceptedMutex;
    std::vector<std::pair<std::string, std::string>> accepted;
    WorkerContext context{.jobs = jobs,
                          .port = port,
                          .received = rx,
                          .pendingKind = pending,
                          .replyEvent = event,
                          .timeoutMultiplier = multiplier,
                          .loggedIn = loggedIn,
                          .main = main,
                          .postLog = [&](const std::string& t) { log.Add(t); },
                          .stopLoginTimer = [] {},
                          .texts = &kFakeTexts,
                          .recordAccepted =
                              [&](const std::string& name, const std::string& value) {
                                  std::lock_guard lock(acceptedMutex);
                                  accepted.emplace_back(name, value);
                              }};
    CWorker worker(std::move(context));
    ASSERT_TRUE(worker.Start());

    jobs.PushJob({KIND_WRITE, "AT+LID=7\r\n", "LORA ID", "7"});
    jobs.PushJob({KIND_WRITE, "AT+APN=TOK\r\n", "Access Point Name", "TOK"});
    jobs.PushJob({KIND_WRITE, "AT+LPR=99\r\n", "LORA Power", "99"});
    jobs.PushJob({KIND_WRITE, ClockCommand("2018/04/18,14:05:00"), "", ""});
    jobs.PushJob({KIND_FACTORY, "\r\nAT+FACTORY\r\n", "", ""});
    ASSERT_TRUE(WaitUntil([&] { return log.Has("[FactorySuccess]\r\n"); }, 20000)) << log.All();
    worker.Stop();

    std::vector<std::string> results;
    for (const std::string& line : log.Lines())
        if (line.empty() || line.rfind("[", 0) == 0) results.push_back(line);
    EXPECT_EQ(results, (std::vector<std::string>{"[SaveSuccess]\r\n", "[SaveSuccess]\r\n", "[SaveError]\r\n",
                                                 "[SaveSuccess]\r\n", "[FactorySuccess]\r\n"}));
    {
        std::lock_guard lock(acceptedMutex);
        EXPECT_EQ(accepted,
                  (std::vector<std::pair<std::string, std::string>>{{"LORA ID", "7"}, {"Access Point Name", "TOK"}}));
    }
    EXPECT_EQ(device.ClockText(), "2018/04/18,14:05:00");
    port.Close();
    main.Stop();
    port.CloseAndWaitForReader();
}

TEST(SlowLine, AnswersAreJudgedOnceTheirLineHasEnded)
{
    for (const bool echo : {false, true}) {
        SCOPED_TRACE(echo ? "echoing" : "quiet");
        RunSlowLine(echo);
    }
}

}  // namespace
