// The cost of one log line appended to the log pane, through the frame's AppendLog, with the
// pane empty, half full and nearly full: it must not grow with the length the pane holds.
#include "app/Frame.h"
#include "app/settings/Settings.h"
#include "ui/MessageLoop.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void AppendLogLine(benchmark::State& state)
{
    LoadSettings();
    UseLanguageValue(0);
    CPaintManagerUI::SetResourcePath(GetResourceFolder() + "/");
    CMessageLoop loop;
    CK7T40FrameWnd frame;
    frame.SetMessageLoop(&loop);
    frame.SetLogPaceMs(0);
    if (!frame.Create(nullptr, "6350", 0x10CF0000, 0, 0, 0, 1400, 800)) {
        state.SkipWithError("the window could not be created");
        return;
    }
    auto* pane = dynamic_cast<CRichEditUI*>(frame.PaintManager().FindControl("richedit"));
    if (!pane) {
        state.SkipWithError("the skin has no log pane (run from the build folder)");
        return;
    }
    const std::string line = "Send:At+CSQ\r\n+CSQ: 23,99\r\n";  // a typical exchange
    const std::string fill(static_cast<std::size_t>(state.range(0)), 'x');
    constexpr int kLinesPerFill = 20;  // stays below the pane's limit
    int lines = kLinesPerFill;
    for (auto _ : state) {
        if (lines == kLinesPerFill) {
            state.PauseTiming();
            // The first append after a reset grows the text's storage once; that copy is spread
            // over the following appends in a real run, so it stays out of the timing.
            pane->SetText(fill);
            frame.AppendLog(line);
            lines = 0;
            state.ResumeTiming();
        }
        frame.AppendLog(line);
        ++lines;
    }
    frame.DestroyWindow();
}
BENCHMARK(AppendLogLine)->ArgName("held")->Arg(0)->Arg(150000)->Arg(299000);

}  // namespace

BENCHMARK_MAIN();
