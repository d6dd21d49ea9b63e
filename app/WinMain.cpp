#include "app/WinMain.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <new>

#include "app/Frame.h"
#include "app/settings/Settings.h"
#include "ui/PaintManager.h"
#include "ui/MessageLoop.h"

namespace {

// How long the logout command gets to reach the device before the port closes (times the
// slow-line multiplier).
constexpr int kLogoutMomentMs = 150;

int Run(const StartOptions& options)
{
    LoadSettings();
    if (options.language >= 0) UseLanguageValue(options.language);
    CPaintManagerUI::SetResourcePath(GetResourceFolder() + "/");

    std::unique_ptr<CK7T40FrameWnd> frame(new (std::nothrow) CK7T40FrameWnd);
    if (!frame) return 0;
    frame->SetLanguageValue(GetLanguageValue());

    constexpr unsigned kStyle = 0x10CF0000;  // visible, overlapped, caption, menu, sizing, min/max
    if (!frame->Create(nullptr, "6350", kStyle, 0, 0, 0, 1400, 800)) {
        std::fprintf(stderr, "dtu-config: the main window could not be created\n");
        return 0;
    }
    if (!frame->StartWorker()) frame->AppendLog(GetLangText("WinMain", "WorkThread", "\r\n"));

    frame->CenterWindow();
    frame->ShowWindow(true);
    if (options.onShown) options.onShown(*frame);

    if (options.runLoop) options.runLoop();
    else CMessageLoop::Default().Run();

    // The loop has ended: sends return at once, so the worker winds down without waiting.
    frame->StopWorker();
    if (options.leaveSettingModeAtEnd) {
        frame->ShowWindow(false);
        frame->LeaveSettingMode(kLogoutMomentMs);
    }
    frame.reset();
    return 0;
}

}  // namespace

int WinMain(const StartOptions& options)
{
    // The run's boundary: whatever fails on the way ends the run here, never in the caller.
    try {
        return Run(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "dtu-config: the run ended on an error: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "dtu-config: the run ended on an error\n");
    }
    return 0;
}
