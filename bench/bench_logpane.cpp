// The cost of one log line appended to the log pane, through the frame's AppendLog, with the
// pane empty, half full and nearly full: it must not grow with the length the pane holds.
#include "BenchTiming.h"

#include "app/Frame.h"
#include "app/settings/Settings.h"
#include "ui/MessageLoop.h"

#include <cstdio>
#include <string>

int main()
{
    LoadSettings();
    UseLanguageValue(0);
    CPaintManagerUI::SetResourcePath(GetResourceFolder() + "/");

    CMessageLoop loop;
    CK7T40FrameWnd frame;
    frame.SetMessageLoop(&loop);
    frame.SetLogPauseMs(0);  // the pause per line is a wait, not work
    if (!frame.Create(nullptr, "6350", 0x10CF0000, 0, 0, 0, 1400, 800)) {
        std::fprintf(stderr, "bench_logpane: the window could not be created\n");
        return 1;
    }
    auto* pane = dynamic_cast<CRichEditUI*>(frame.PaintManager().FindControl("richedit"));
    if (!pane) {
        std::fprintf(stderr, "bench_logpane: the skin has no log pane (run from the build folder)\n");
        return 1;
    }

    const std::string line = "Send:At+CSQ\r\n+CSQ: 23,99\r\n";  // a typical exchange
    constexpr int kLinesPerBatch = 20;                           // stays below the limit
    std::printf("log pane limit %d characters, line of %zu bytes\n", pane->GetLimitText(), line.size());
    double empty = 0;
    for (int held : {0, 150000, 299000}) {
        const std::string fill(static_cast<std::size_t>(held), 'x');
        const double ns = MedianNsPerOp(
            1000, kLinesPerBatch,
            [&] {
                // The first append after a reset grows the text's storage once; that copy is
                // spread over the following appends in a real run, so it stays out of the timing.
                pane->SetText(fill);
                frame.AppendLog(line);
            },
            [&] { frame.AppendLog(line); });
        if (held == 0) empty = ns;
        const std::string what = "AppendLog, pane holding " + std::to_string(held) + " characters";
        PrintResult(what.c_str(), ns);
        if (held > 0) std::printf("%-58s %10.2fx\n", "  relative to the empty pane", ns / empty);
    }
    frame.DestroyWindow();
    return 0;
}
