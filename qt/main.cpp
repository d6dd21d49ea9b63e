// The window program: the tool's start-up inside a Qt application.
#include "ProgramVersion.h"
#include "app/ExitSignals.h"
#include "app/WinMain.h"
#include "app/settings/Settings.h"
#include "qt/QtApplication.h"
#include "qt/QtTexts.h"
#include "qt/StartFile.h"
#include "ui/CoreDumps.h"
#include "ui/MessageLoop.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr const char* kHelp =
    "usage: dtu-config [OPTION]... [FILE.cfg]\n"
    "The 6350 configuration tool: reads and changes the configuration of a 6350-series cellular\n"
    "DTU over a serial port, in a window. dtucfg(1) is the same tool on the command line.\n"
    "With FILE.cfg, the window opens with that configuration file in the form, no device\n"
    "needed: edit it and \"Save file\" saves it.\n"
    "\n"
    "  -h, --help       print this help and end\n"
    "  -V, --version    print the version and end\n"
    "\n"
    "Qt's own options, such as -platform NAME and -style NAME, are taken as Qt documents them.\n"
    "The language is the one chosen in the window (kept in config.ini).\n"
    "\n"
    "environment:\n"
    "  DTU_EXTRA_PORTS    device paths listed before the machine's own serial ports\n"
    "  DTU_SCREENSHOT     path[:delay_ms]: write a PNG of the window after the delay\n"
    "                     (DTU_SCREENSHOT_QUIT=1: and end)\n";

// --help and --version are answered before Qt starts, so neither opens a window; every other
// argument is Qt's.
int AnswerInfoOption(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) break;
        std::string text;
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) text = kHelp;
        else if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-V") == 0)
            text = ProgramVersionText("dtu-config");
        else continue;
        const bool written = std::fputs(text.c_str(), stdout) >= 0;
        return std::fclose(stdout) == 0 && written ? 0 : 1;
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv)
{
    TurnOffCoreDumps();
    if (const int answered = AnswerInfoOption(argc, argv); answered >= 0) return answered;
    // The stored language, before Qt reads its locale from the environment.
    LoadSettings();
    UseLanguageLocaleEnvironment(GetLanguageValue());
    // Ended from outside, the run ends as its close button would, without asking: the device
    // gets its logout and the port is freed.
    const CExitSignals exitSignals([](int) { CMessageLoop::Default().PostQuit(0); });
    const int status = RunQtApplication(argc, argv, [] {
        StartOptions options;
        options.runLoop = [] { return RunQtEventLoop(); };
        options.remembersChoices = true;
        OpenStartFile(options, QCoreApplication::arguments());
        options.onLanguage = [](int language) {
            if (!UseQtLanguage(language))
                std::fputs("dtu-config: Qt's Chinese texts (qt6-translations-l10n) are not installed; its dialogs "
                           "stay English\n",
                           stderr);
        };
        return WinMain(options);
    });
    return CExitSignals::Received() ? CExitSignals::StatusFor(CExitSignals::Received()) : status;
}
