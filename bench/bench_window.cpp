// What a window user waits for: the "Read" click to the form filled, in the real window (Qt,
// offscreen) against the simulated device at 2400, 9600 and 115200 baud, beside the wire time of the
// reply; and the worst latency of a message posted to the main thread during the read (how
// long the window can be kept from answering while a reply streams in).
//
//   bench_window [--runs N]     N reads per baud rate (default 3 at 9600, 3N at 115200; one at 2400)
#include "BenchQt.h"
#include "BenchTable.h"

#include "app/Frame.h"
#include "app/WinMain.h"
#include "qt/QtApplication.h"
#include "qt/QtLoop.h"
#include "tools/sim/SimDevice.h"
#include "ui/MessageLoop.h"

#include <stdlib.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kBitsPerCharacter = 10;  // 8N1

bool PumpUntil(const std::function<bool()>& pred, std::chrono::milliseconds timeout)
{
    return PumpQtUntil(pred, timeout);
}

// Posts a message to the main thread every few milliseconds and keeps the longest time one
// waited until it was handled. Beside it a thread that only sleeps 5 ms at a time keeps its
// longest oversleep: a stall of the whole machine shows there too, a stall of the window not.
class LatencyProbe {
public:
    explicit LatencyProbe(CMessageLoop& loop)
        : m_loop(loop), m_thread([this] { Run(); }), m_control([this] { Control(); })
    {}
    ~LatencyProbe()
    {
        m_stop = true;
        m_thread.join();
        m_control.join();
    }
    double WorstMs() const { return m_worstUs.load() / 1000.0; }
    double WorstOversleepMs() const { return m_worstOversleepUs.load() / 1000.0; }

private:
    static void KeepWorst(std::atomic<long long>& worst, long long us)
    {
        long long seen = worst.load();
        while (us > seen && !worst.compare_exchange_weak(seen, us)) {}
    }
    void Run()
    {
        while (!m_stop) {
            const Clock::time_point sent = Clock::now();
            m_loop.PostTask([this, sent] {
                KeepWorst(m_worstUs,
                          std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - sent).count());
            });
            std::this_thread::sleep_for(kPeriod);
        }
    }
    void Control()
    {
        while (!m_stop) {
            const Clock::time_point start = Clock::now();
            std::this_thread::sleep_for(kPeriod);
            KeepWorst(m_worstOversleepUs,
                      std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start - kPeriod).count());
        }
    }

    static constexpr std::chrono::milliseconds kPeriod{5};
    CMessageLoop& m_loop;
    std::atomic<bool> m_stop{false};
    std::atomic<long long> m_worstUs{0};
    std::atomic<long long> m_worstOversleepUs{0};
    std::thread m_thread;
    std::thread m_control;
};

struct ReadFigures {
    double seconds = 0;
    double wireSeconds = 0;
    double worstPostMs = 0;
    double worstOversleepMs = 0;
};

class Scenario {
public:
    Scenario(CK7T40FrameWnd& frame, CSimDevice& device) : m_frame(frame), m_device(device) {}

    CControlUI* Find(const char* name) { return m_frame.PaintManager().FindControl(name); }

    // Chooses the baud rate, opens the port and logs in by the escape: false on failure.
    bool Connect(int baud)
    {
        auto* rates = dynamic_cast<CComboUI*>(Find("BaudRate1"));
        for (int i = 0; rates && i < rates->GetCount(); ++i)
            if (rates->GetItemAt(i)->GetText() == std::to_string(baud)) rates->UserSelect(i);
        if (!rates || rates->GetText() != std::to_string(baud)) return false;
        if (CControlUI* open = Find("Open")) open->UserClick();
        if (!m_frame.Port().IsOpen()) return false;
        // A running device: the "Login" button.
        PumpUntil([] { return false; }, std::chrono::milliseconds(150));
        if (CControlUI* login = Find("Login")) login->UserClick();
        return PumpUntil([&] { return m_frame.IsLoggedIn() && Find("Load")->IsEnabled(); }, std::chrono::seconds(10));
    }

    // One "Read" click until the form shows the device's value; false on failure.
    bool Read(int baud, int serial, ReadFigures& figures)
    {
        const std::string value = "bench-" + std::to_string(serial);
        m_device.SetValue("Access Point Name", value);
        CControlUI* apn = Find("Access Point Name");
        CControlUI* load = Find("Load");
        if (!apn || !load) return false;
        const std::size_t sentBefore = m_device.BytesSent();
        LatencyProbe probe(m_frame.GetMessageLoop());
        const Clock::time_point click = Clock::now();
        load->UserClick();
        const bool filled = PumpUntil([&] { return apn->GetText() == value; }, std::chrono::seconds(60));
        figures.seconds = std::chrono::duration<double>(Clock::now() - click).count();
        figures.worstPostMs = probe.WorstMs();
        figures.worstOversleepMs = probe.WorstOversleepMs();
        figures.wireSeconds = static_cast<double>(m_device.BytesSent() - sentBefore) * kBitsPerCharacter / baud;
        // The buttons come back once the worker is idle again: the next click needs them.
        return filled && PumpUntil([&] { return load->IsEnabled(); }, std::chrono::seconds(10));
    }

private:
    CK7T40FrameWnd& m_frame;
    CSimDevice& m_device;
};

ReadFigures Median(std::vector<ReadFigures> runs)
{
    std::sort(runs.begin(), runs.end(),
              [](const ReadFigures& a, const ReadFigures& b) { return a.seconds < b.seconds; });
    return runs[runs.size() / 2];
}

// One window run against one device at the baud rate; false on failure.
bool MeasureAt(int baud, int runs)
{
    SimOptions options;
    options.promptSeconds = 0;
    options.baud = baud;
    CSimDevice device(options);
    std::string error;
    if (!device.Start(&error)) {
        std::fprintf(stderr, "bench_window: the simulated device did not start: %s\n", error.c_str());
        return false;
    }
    setenv("DTU_EXTRA_PORTS", device.SlavePath().c_str(), 1);

    bool ok = false;
    std::vector<ReadFigures> reads;
    StartOptions start;
    start.language = 0;
    CK7T40FrameWnd* shown = nullptr;
    start.onShown = [&](CK7T40FrameWnd& frame) { shown = &frame; };
    start.runLoop = [&] {
        CMessageLoop& loop = CMessageLoop::Default();
        QtLoopDriver driver(loop);
        QTimer::singleShot(0, &driver, [&] {
            Scenario scenario(*shown, device);
            ok = scenario.Connect(baud);
            if (!ok) std::fprintf(stderr, "bench_window: no login at %d baud\n", baud);
            for (int i = 0; ok && i < runs; ++i) {
                ReadFigures figures;
                ok = scenario.Read(baud, i, figures);
                if (ok) reads.push_back(figures);
                else std::fprintf(stderr, "bench_window: read %d at %d baud did not fill the form\n", i, baud);
            }
            loop.PostQuit(0);
        });
        return driver.Exec();
    };
    WinMain(start);
    CMessageLoop::Default().Reset();
    if (!ok || reads.empty()) return false;

    const ReadFigures m = Median(reads);
    const std::string at = " at " + std::to_string(baud);
    const double goal = 1.15 * m.wireSeconds + 0.3;
    PrintRow("window: wire time of the read" + at, Format("%.3f s", m.wireSeconds));
    PrintRow("window: Read click to form filled" + at,
             Format("%.3f s", m.seconds) + Format(" (%.2f x wire)", m.seconds / m.wireSeconds),
             Format("<= 1.15 x wire + 0.3 s = %.3f s", goal), m.seconds <= goal);
    double worst = 0;
    double oversleep = 0;
    for (const ReadFigures& r : reads) {
        worst = std::max(worst, r.worstPostMs);
        oversleep = std::max(oversleep, r.worstOversleepMs);
    }
    PrintRow("window: worst wait of a posted message during the read" + at, Format("%.1f ms", worst), "< 50 ms",
             worst < 50);
    PrintRow("window: the machine's own stall meanwhile (worst oversleep of a 5 ms sleep)" + at,
             Format("%.1f ms", oversleep));
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    int runs = 3;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
        else {
            std::fprintf(stderr, "usage: bench_window [--runs N]\n");
            return 2;
        }
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int qtArgc = 1;
    return RunQtApplication(qtArgc, argv, [&] {
        // 2400 baud: the slowest line a technician meets, one read of about 20 s.
        const bool ok = MeasureAt(2400, 1) && MeasureAt(9600, runs) && MeasureAt(115200, runs * 3);
        return ok ? 0 : 1;
    });
}
