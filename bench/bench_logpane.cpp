// The log pane as the window runs it: the frame with its pacing (posted texts wait in a backlog
// that the pane takes at most every 100 ms) feeding the real Qt widget, offscreen.
//   AppendLogLine/held:N  one line appended directly, with the pane holding N characters: must
//                         not grow with N
//   PostedReplyShown      a configuration reply echoed in 64-byte blocks as the receive side
//                         posts them, until the widget shows all of it: the pacing's wait
//                         included (real time), the work beside it (CPU time)
#include "BenchQt.h"

#include "app/Frame.h"
#include "app/settings/Settings.h"
#include "qt/QtLoop.h"
#include "qt/QtRenderer.h"
#include "qt/QtWindowHost.h"
#include "tools/sim/SimConsole.h"
#include "ui/MessageLoop.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTextDocument>

#include <memory>
#include <string>

namespace {

CK7T40FrameWnd* g_frame = nullptr;
QtWindowHost* g_host = nullptr;

CRichEditUI* Pane()
{
    return dynamic_cast<CRichEditUI*>(g_frame->PaintManager().FindControl("richedit"));
}

QPlainTextEdit* PaneWidget()
{
    QtRenderer* renderer = g_host->RendererFor(g_frame);
    return renderer ? qobject_cast<QPlainTextEdit*>(renderer->WidgetFor(Pane())) : nullptr;
}

void AppendLogLine(benchmark::State& state)
{
    CRichEditUI* pane = Pane();
    if (!pane || !PaneWidget()) {
        state.SkipWithError("no log pane widget (run from the build folder)");
        return;
    }
    const std::string line = "Send:At+CSQ\r\n+CSQ: 23,99\r\n";  // a typical exchange
    // Earlier exchanges, line by line, as a long session leaves them.
    std::string fill;
    while (fill.size() + line.size() <= static_cast<std::size_t>(state.range(0))) fill += line;
    constexpr int kLinesPerFill = 20;  // stays below the pane's limit
    int lines = kLinesPerFill;
    for (auto _ : state) {
        if (lines == kLinesPerFill) {
            state.PauseTiming();
            pane->SetText(fill);
            g_frame->AppendLog(line);
            lines = 0;
            state.ResumeTiming();
        }
        g_frame->AppendLog(line);
        ++lines;
    }
}
BENCHMARK(AppendLogLine)->ArgName("held")->Arg(0)->Arg(150000)->Arg(299000);

void PostedReplyShown(benchmark::State& state)
{
    CRichEditUI* pane = Pane();
    QPlainTextEdit* widget = PaneWidget();
    if (!pane || !widget) {
        state.SkipWithError("no log pane widget (run from the build folder)");
        return;
    }
    const std::string reply = CSimConsole(SimOptions{}, CSimConsole::Clock::now()).ShowReply();
    // The widget follows the model at each change: the last block in the model is on screen.
    const auto shown = [&] {
        return pane->GetTextLength() >= static_cast<int>(reply.size()) &&
               widget->document()->characterCount() >= static_cast<int>(reply.size()) / 2;
    };
    for (auto _ : state) {
        state.PauseTiming();
        pane->SetText("");
        state.ResumeTiming();
        for (std::size_t at = 0; at < reply.size(); at += 64) g_frame->PostEcho(reply.substr(at, 64));
        if (!PumpQtUntil(shown, std::chrono::seconds(5))) {
            state.SkipWithError("the reply did not reach the widget");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * reply.size()));
}
BENCHMARK(PostedReplyShown)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    QtWindowHost host;
    SetWindowHost(&host);
    g_host = &host;
    CMessageLoop& loop = CMessageLoop::Default();
    loop.BindToCurrentThread();
    QtLoopDriver driver(loop);

    LoadSettings();
    UseLanguageValue(0);
    CPaintManagerUI::SetResourcePath(GetResourceFolder() + "/");
    auto frame = std::make_unique<CK7T40FrameWnd>();
    frame->SetMessageLoop(&loop);
    if (!frame->Create(nullptr, "6350", 0x10CF0000, 0, 0, 0, 1400, 800)) {
        std::fprintf(stderr, "bench_logpane: the window could not be created\n");
        return 1;
    }
    frame->ShowWindow(true);
    g_frame = frame.get();
    PumpQtUntil([] { return false; }, std::chrono::milliseconds(200));  // the help timer

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    loop.PostQuit(0);
    loop.DrainOnce();
    frame.reset();
    SetWindowHost(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
