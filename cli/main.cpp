// dtucfg: the configuration tool without a screen. It runs the same frame as the window
// program and drives it as a user would.
#include "app/WinMain.h"
#include "cli/CliPorts.h"
#include "cli/CliSession.h"
#include "cli/CliVerbs.h"
#include "ui/Dialogs.h"

#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char* const kOptions =
    "options:\n"
    "  --port PORT    the device's serial port (default: the first listed): a device path such as\n"
    "                 /dev/ttyUSB0, a /dev/serial/by-id name, or an item of `dtucfg ports` (COM3)\n"
    "  --baud N       baud rate, --check the check code, as the form lists them\n"
    "  --lang 0|1     English or Chinese texts for this run (config.ini is left as it is)\n"
    "  --timeout S    longest wait in seconds for the login and for each answer (default 60)\n"
    "  --login HOW    how to enter the device's setting mode: auto (default), prompt or escape\n"
    "  --stay         leave the device in its setting mode at the end\n"
    "  --verbose      echo the log pane to stderr\n"
    "  --json         ports, show, dump and diff as one JSON object (values as strings)\n"
    "  --show-secrets\n"
    "                 passwords as they are in show, dump, diff, load and set (else ******);\n"
    "                 a .cfg file always keeps them\n"
    "  --dry-run      load and set: print the commands the Save rules would send, send nothing\n"
    "login:\n"
    "  auto sends \"s\" at once, which a device in its start-up window answers; then \"+++\",\n"
    "  which a running device answers; then the harmless query \"At+VER\", which a device\n"
    "  still in its setting mode answers. Each step waits only as long as the answer takes on\n"
    "  the line plus a moment for the device. prompt sends \"s\" every 100 ms until the device\n"
    "  answers (power it on meanwhile), escape sends \"+++\" only; both wait up to --timeout.\n"
    "  At the end \"at+quit\" takes the device back to its work, unless --stay is given.\n"
    "exit status: 0 done, 1 the device refused, failed or did not answer in time, 2 bad usage or a\n"
    "  file that cannot be read or written, or a setting not written (unknown, not offered for the\n"
    "  device and its modes, or a value the rules refuse), 3 the port could not be opened or the\n"
    "  device never entered its setting mode, 130 interrupted\n";

std::string UsageText()
{
    std::string text = "usage: dtucfg [--port PORT] [--baud N] [--check 8N1] [--lang 0|1] [--timeout S]\n"
                       "              [--login auto|prompt|escape] [--stay] [--verbose] [--json] [--show-secrets]\n"
                       "              [--dry-run] COMMAND [ARG...]\n"
                       "commands:\n";
    for (const CliVerb& verb : CliVerbs()) {
        std::string head = std::string(verb.name) + (verb.argument ? std::string(" ") + verb.argument : "");
        if (head.size() > 14) head += "\n" + std::string(17, ' ');
        else head.resize(15, ' ');
        text += "  " + head + verb.help + "\n";
    }
    return text + kOptions;
}

int Usage(const std::string& message)
{
    if (!message.empty()) std::fprintf(stderr, "dtucfg: %s\n", message.c_str());
    std::fputs(UsageText().c_str(), stderr);
    return CLI_USAGE;
}

bool ParseNumber(const char* text, int low, int high, int& value)
{
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != 0 || v < low || v > high) return false;
    value = static_cast<int>(v);
    return true;
}

bool ParseLogin(const std::string& text, CliLogin& login)
{
    if (text == "auto") login = CliLogin::Auto;
    else if (text == "prompt") login = CliLogin::Prompt;
    else if (text == "escape") login = CliLogin::Escape;
    else return false;
    return true;
}

// Returns CLI_OK, or the usage exit code after a message.
int ParseArgs(int argc, char** argv, CliOptions& options)
{
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            std::fputs(UsageText().c_str(), stdout);
            std::exit(CLI_OK);
        } else if (arg == "--verbose") {
            options.verbose = true;
        } else if (arg == "--json") {
            options.json = true;
        } else if (arg == "--stay") {
            options.stay = true;
        } else if (arg == "--show-secrets") {
            options.showSecrets = true;
        } else if (arg == "--dry-run") {
            options.dryRun = true;
        } else if (arg == "--port" || arg == "--baud" || arg == "--check" || arg == "--lang" || arg == "--timeout" ||
                   arg == "--login") {
            if (!hasValue) return Usage(arg + " needs a value");
            const char* value = argv[++i];
            if (arg == "--port" && (!*value || std::strchr(value, ':')))
                return Usage("--port takes a device path without ':'");
            else if (arg == "--port") options.port = value;
            else if (arg == "--baud") options.baud = value;
            else if (arg == "--check") options.check = value;
            else if (arg == "--lang" && !ParseNumber(value, 0, 1, options.language))
                return Usage("--lang takes 0 (English) or 1 (Chinese)");
            else if (arg == "--timeout" && !ParseNumber(value, 1, 3600, options.timeoutSeconds))
                return Usage("--timeout takes a number of seconds, 1 to 3600");
            else if (arg == "--login" && !ParseLogin(value, options.login))
                return Usage("--login takes auto, prompt or escape");
        } else if (arg.size() > 1 && arg[0] == '-' && positional.empty()) {
            return Usage("unknown option " + arg);
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.empty()) return Usage("no command");
    const CliVerb* verb = FindCliVerb(positional[0]);
    if (!verb) return Usage("unknown command " + positional[0]);
    const int count = static_cast<int>(positional.size()) - 1;
    if (!verb->argument && count > 0) return Usage(positional[0] + " takes no argument");
    if (verb->argument && count == 0) return Usage(positional[0] + " needs an argument");
    if (count > verb->maxArguments) return Usage("too many arguments");
    if (options.dryRun && !verb->dryRun) return Usage("--dry-run goes with load and set only");
    options.command = positional[0];
    options.arguments.assign(positional.begin() + 1, positional.end());
    if (!options.arguments.empty()) options.argument = options.arguments[0];
    if (verb->checkArgument)
        if (const std::string problem = verb->checkArgument(options.argument); !problem.empty()) return Usage(problem);
    // The command was right; only its arguments were not: the one line says what.
    if (verb->checkArguments)
        if (const std::string problem = verb->checkArguments(options.arguments); !problem.empty()) {
            std::fprintf(stderr, "dtucfg: %s\n", problem.c_str());
            return CLI_USAGE;
        }
    return CLI_OK;
}

extern "C" void OnInterrupt(int)
{
    CCliSession::RequestInterrupt();
}

}  // namespace

int main(int argc, char** argv)
{
    CliOptions options;
    if (const int usage = ParseArgs(argc, argv, options); usage != CLI_OK) return usage;

    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    // The chosen port is listed first, as the window would list it.
    if (!options.port.empty()) {
        std::string error;
        const std::string named = options.port;
        if (!ResolvePortArgument(named, options.port, error)) {
            std::fprintf(stderr, "dtucfg: %s\n", error.c_str());
            return CLI_USAGE;
        }
        const char* extra = std::getenv("DTU_EXTRA_PORTS");
        const std::string ports = options.port + (extra && *extra ? std::string(":") + extra : std::string());
        setenv("DTU_EXTRA_PORTS", ports.c_str(), 1);
    }

    CCliDialogs dialogs;
    SetDialogs(&dialogs);
    CCliSession session(options);
    StartOptions start;
    start.language = options.language;
    start.leaveSettingModeAtEnd = false;  // the session logs out itself, unless --stay
    start.onShown = [&session](CK7T40FrameWnd& frame) { session.OnShown(frame); };
    start.runLoop = [&session] { return session.RunLoop(); };
    WinMain(start);
    SetDialogs(nullptr);
    return session.ExitCode();
}
