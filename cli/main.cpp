// dtucfg: the configuration tool without a screen. It runs the same frame as the window
// program and drives it as a user would.
#include "app/WinMain.h"
#include "cli/CliSession.h"
#include "link/CommandJob.h"
#include "ui/Dialogs.h"

#include <signal.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char* const kUsage =
    "usage: dtucfg [--port PATH] [--baud N] [--check 8N1] [--lang 0|1] [--timeout S] [--verbose]\n"
    "              COMMAND [ARG]\n"
    "commands:\n"
    "  ports          the serial ports, as the window lists them\n"
    "  show           read the configuration and print it as name=value lines\n"
    "  ver            firmware version\n"
    "  csq            signal quality\n"
    "  sim            SIM card state\n"
    "  netmode        network mode\n"
    "  log            the device's log file\n"
    "  raw \"AT+...\"   one AT+ command\n"
    "options:\n"
    "  --port PATH    the device's serial port (default: the first listed)\n"
    "  --baud N       baud rate, --check the check code, as the form lists them\n"
    "  --lang 0|1     English or Chinese texts for this run (config.ini is left as it is)\n"
    "  --timeout S    longest wait in seconds for the login and for each answer (default 60)\n"
    "  --verbose      echo the log pane to stderr\n"
    "exit status: 0 done, 1 failed (port, login, time-out, ERROR answer), 2 bad usage, 130 interrupted\n";

int Usage(const std::string& message)
{
    if (!message.empty()) std::fprintf(stderr, "dtucfg: %s\n", message.c_str());
    std::fputs(kUsage, stderr);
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

// Returns CLI_OK, or the usage exit code after a message.
int ParseArgs(int argc, char** argv, CliOptions& options)
{
    std::string positional[2];
    int count = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            std::exit(CLI_OK);
        } else if (arg == "--verbose") {
            options.verbose = true;
        } else if (arg == "--port" || arg == "--baud" || arg == "--check" || arg == "--lang" || arg == "--timeout") {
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
        } else if (arg.size() > 1 && arg[0] == '-' && count == 0) {
            return Usage("unknown option " + arg);
        } else if (count < 2) {
            positional[count++] = arg;
        } else {
            return Usage("too many arguments");
        }
    }
    if (count == 0) return Usage("no command");
    const CliCommand* command = FindCliCommand(positional[0]);
    if (!command) return Usage("unknown command " + positional[0]);
    if (command->takesArgument != (count == 2))
        return Usage(command->takesArgument ? positional[0] + " needs an argument" : positional[0] + " takes no argument");
    options.command = positional[0];
    options.argument = positional[1];
    if (command->kind == KIND_RAW && options.argument.find("AT+") == std::string::npos)
        return Usage("raw takes a command that holds \"AT+\", such as \"AT+VER\"");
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
        const char* extra = std::getenv("DTU_EXTRA_PORTS");
        const std::string ports = options.port + (extra && *extra ? std::string(":") + extra : std::string());
        setenv("DTU_EXTRA_PORTS", ports.c_str(), 1);
    }

    CCliDialogs dialogs;
    SetDialogs(&dialogs);
    CCliSession session(options);
    StartOptions start;
    start.language = options.language;
    start.onShown = [&session](CK7T40FrameWnd& frame) { session.OnShown(frame); };
    start.runLoop = [&session] { return session.RunLoop(); };
    WinMain(start);
    SetDialogs(nullptr);
    return session.ExitCode();
}
