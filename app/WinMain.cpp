#include "app/WinMain.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <new>

#include "app/Frame.h"
#include "app/settings/Settings.h"
#include "params/CodePage.h"
#include "ui/PaintManager.h"
#include "ui/MessageLoop.h"

namespace {

// How long the logout command gets to reach the device before the port closes (times the
// slow-line multiplier).
constexpr int kLogoutMomentMs = 150;

// The run's device code page; the name config.ini gave when the system does not know it.
std::string ChooseCodePage(const StartOptions& options)
{
    const std::string& stored = GetDeviceCodepageSetting();
    const std::string& named = !options.codePage.empty() ? options.codePage : stored;
    if (UseDeviceCodePage(named.empty() ? kDefaultDeviceCodePage : named)) return "";
    UseDeviceCodePage(kDefaultDeviceCodePage);
    return named;
}

int Run(const StartOptions& options)
{
    LoadSettings();
    if (options.language >= 0) UseLanguageValue(options.language);
    const std::string unknownCodePage = ChooseCodePage(options);
    if (options.onLanguage) options.onLanguage(GetLanguageValue() != 0 ? 1 : 0);
    CPaintManagerUI::SetResourcePath(GetResourceFolder() + "/");

    std::unique_ptr<CK7T40FrameWnd> frame(new (std::nothrow) CK7T40FrameWnd);
    if (!frame) return 0;
    frame->SetLanguageValue(GetLanguageValue());
    frame->SetRemembersChoices(options.remembersChoices);
    frame->SetMachinePorts(options.machinePorts);

    constexpr unsigned kStyle = 0x10CF0000;  // visible, overlapped, caption, menu, sizing, min/max
    if (!frame->Create(nullptr, "6350", kStyle, 0, 0, 0, 1400, 800)) {
        std::fprintf(stderr, "dtu-config: the main window could not be created\n");
        return 0;
    }
    if (!frame->StartWorker()) frame->AppendLog(GetLangText("WinMain", "WorkThread", "\r\n"));
    if (!unknownCodePage.empty()) {
        // The log pane, and stderr for a run without a window.
        std::string text = GetLangText("WinMain", "Codepage");
        if (const std::size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, unknownCodePage);
        frame->AppendLog(text + "\r\n");
        std::fprintf(stderr, "%s\n", text.c_str());
    }

    frame->PlaceWindow();
    frame->ShowWindow(true);
    if (options.onShown) options.onShown(*frame);

    if (options.runLoop) options.runLoop();
    else CMessageLoop::Default().Run();

    frame->SaveWindowPlacement();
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
