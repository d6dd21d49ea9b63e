// dtucfg: the configuration tool without a screen. It runs the same frame as the window
// program and drives it as a user would.
#include "app/WinMain.h"
#include "cli/CliArgs.h"
#include "cli/CliOutput.h"
#include "cli/CliPorts.h"
#include "cli/CliSession.h"
#include "cli/CliSignals.h"
#include "cli/CliTexts.h"
#include "cli/CliVerbs.h"
#include "link/PortList.h"
#include "ui/CoreDumps.h"
#include "ui/Dialogs.h"

#include <sys/stat.h>
#include <unistd.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Into a file (not a terminal, not a pipe whose reader may stop early) the results leave at the
// end in one piece, so that a write that fails there (a full disk) is seen by FinishOutput with
// its reason.
void KeepResultsWhole()
{
    struct stat st {};
    if (::isatty(STDOUT_FILENO) || ::fstat(STDOUT_FILENO, &st) != 0 || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode))
        return;
    static char results[1 << 16];
    std::setvbuf(stdout, results, _IOFBF, sizeof results);
}

int Run(CliOptions& options)
{
    // A reader that goes away must not end the run before the device is left as it was found:
    // the write error is seen at the end (FinishOutput).
    const CCliSignals exitSignals;

    // Every port named as the machine lists them now: COM<n> before the chosen one joins the list.
    for (std::string& port : options.ports) {
        std::string error;
        const std::string named = port;
        if (!ResolvePortArgument(named, port, error)) {
            std::fprintf(stderr, "dtucfg: %s\n", error.c_str());
            return CLI_USAGE;
        }
    }
    if (!options.ports.empty()) options.port = options.ports.front();
    const CliVerb* verb = FindCliVerb(options.command);
    // The chosen port is listed first, as the window would list it (a run of many units opens none itself).
    if (!options.port.empty() && !(verb && verb->manyPorts)) {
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
    start.machinePorts = MachinePortsNeeded(options.command, options.arguments, !options.port.empty());
    start.onShown = [&session](CK7T40FrameWnd& frame) { session.OnShown(frame); };
    start.runLoop = [&session] { return session.RunLoop(); };
    WinMain(start);
    SetDialogs(nullptr);
    return exitSignals.Status(session.ExitCode());
}

}  // namespace

int main(int argc, char** argv)
{
    TurnOffCoreDumps();
    KeepResultsWhole();
    CliOptions options;
    const CliArgsOutcome parsed = ParseCliArgs(argc, argv, options);
    if (!parsed.run) return FinishOutput(parsed.status);
    if (options.quiet) SilenceResults();
    return FinishOutput(Run(options));
}
