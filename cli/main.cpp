// dtucfg: the configuration tool without a screen. It runs the same frame as the window
// program and drives it as a user would.
#include "app/WinMain.h"
#include "cli/CliArgs.h"
#include "cli/CliOutput.h"
#include "cli/CliPorts.h"
#include "cli/CliSession.h"
#include "cli/CliTexts.h"
#include "link/PortList.h"
#include "ui/CoreDumps.h"
#include "ui/Dialogs.h"

#include <signal.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

extern "C" void OnInterrupt(int)
{
    CCliSession::RequestInterrupt();
}

int Run(CliOptions& options)
{
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // A reader that goes away must not end the run before the device is left as it was found:
    // the write error is seen at the end (FinishOutput).
    signal(SIGPIPE, SIG_IGN);

    // The chosen port is listed first, as the window would list it.
    if (!options.port.empty()) {
        std::string error;
        const std::string named = options.port;
        if (!ResolvePortArgument(named, options.port, error)) {
            std::fprintf(stderr, "dtucfg: %s\n", error.c_str());
            return CLI_USAGE;
        }
        const char* extra = std::getenv("DTU_EXTRA_PORTS");
        const std::string ports =
            EscapeExtraPort(options.port) + (extra && *extra ? std::string(":") + extra : std::string());
        setenv("DTU_EXTRA_PORTS", ports.c_str(), 1);
    }

    CCliDialogs dialogs;
    dialogs.AssumeYes(options.yes);
    SetDialogs(&dialogs);
    CCliSession session(options);
    StartOptions start;
    start.language = CliLanguage();
    start.codePage = options.codePage;
    start.leaveSettingModeAtEnd = false;  // the session logs out itself, unless --stay
    start.onShown = [&session](CK7T40FrameWnd& frame) { session.OnShown(frame); };
    start.runLoop = [&session] { return session.RunLoop(); };
    WinMain(start);
    SetDialogs(nullptr);
    return session.ExitCode();
}

}  // namespace

int main(int argc, char** argv)
{
    TurnOffCoreDumps();
    CliOptions options;
    const CliArgsOutcome parsed = ParseCliArgs(argc, argv, options);
    if (!parsed.run) return FinishOutput(parsed.status);
    if (options.quiet) SilenceResults();
    return FinishOutput(Run(options));
}
