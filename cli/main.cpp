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
    "  --json         ports as JSON\n"
    "login:\n"
    "  auto sends \"s\" at once, which a device in its start-up window answers; then \"+++\",\n"
    "  which a running device answers; then the harmless query \"At+VER\", which a device\n"
    "  still in its setting mode answers. Each step waits only as long as the answer takes on\n"
    "  the line plus a moment for the device. prompt sends \"s\" every 100 ms until the device\n"
    "  answers (power it on meanwhile), escape sends \"+++\" only; both wait up to --timeout.\n"
    "  At the end \"at+quit\" takes the device back to its work, unless --stay is given.\n"
    "exit status: 0 done, 1 the device refused, failed or did not answer in time, 2 bad usage,\n"
    "  3 the port could not be opened or the device never entered its setting mode, 130 interrupted\n";

std::string UsageText()
{
    std::string text =
        "usage: dtucfg [--port PORT] [--baud N] [--check 8N1] [--lang 0|1] [--timeout S]\n"
        "              [--login auto|prompt|escape] [--stay] [--verbose] [--json] COMMAND [ARG]\n"
        "commands:\n";
    for (const CliVerb& verb : CliVerbs()) {
        std::string head = std::string(verb.name) + (verb.argument ? std::string(" ") + verb.argument : "");
        head.resize(std::max<std::size_t>(head.size() + 1, 15), ' ');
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
    std::string positional[2];
    int count = 0;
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
        } else if (arg.size() > 1 && arg[0] == '-' && count == 0) {
            return Usage("unknown option " + arg);
        } else if (count < 2) {
            positional[count++] = arg;
        } else {
            return Usage("too many arguments");
        }
    }
    if (count == 0) return Usage("no command");
    const CliVerb* verb = FindCliVerb(positional[0]);
    if (!verb) return Usage("unknown command " + positional[0]);
    const bool takesArgument = verb->argument != nullptr;
    if (takesArgument != (count == 2))
        return Usage(takesArgument ? positional[0] + " needs an argument" : positional[0] + " takes no argument");
    options.command = positional[0];
    options.argument = positional[1];
    if (verb->checkArgument)
        if (const std::string problem = verb->checkArgument(options.argument); !problem.empty()) return Usage(problem);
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
