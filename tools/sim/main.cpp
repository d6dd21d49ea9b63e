// dtu-sim: a simulated 6350 device on a pseudo-terminal. The first output line is the path
// of the terminal to open as the serial port.
#include "ProgramVersion.h"
#include "tools/sim/SimDevice.h"
#include "ui/CoreDumps.h"

#include <csignal>
#include <cstdio>
#include <ctime>

int main(int argc, char** argv)
{
    TurnOffCoreDumps();
    SimOptions options;
    SimCommandLine line;
    std::string error;
    if (!ParseSimArgs(argc, argv, options, error, &line)) {
        std::fprintf(stderr, "dtu-sim: %s\nTry 'dtu-sim --help' for more information.\n", error.c_str());
        return 2;
    }
    if (line.help || line.version) {
        const std::string text = line.help ? std::string(kSimHelp) : ProgramVersionText("dtu-sim");
        std::fputs(text.c_str(), stdout);
        return std::fclose(stdout) == 0 ? 0 : 1;
    }
    // Signals are taken here, by sigtimedwait, never by a handler on the device thread.
    sigset_t signals;
    sigemptyset(&signals);
    for (int s : {SIGUSR1, SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals, s);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    CSimDevice device(options);
    if (!device.Start(&error)) {
        std::fprintf(stderr, "dtu-sim: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s\n", device.SlavePath().c_str());
    std::fflush(stdout);

    const timespec slice = {0, 200L * 1000 * 1000};
    while (!device.HungUp()) {
        const int s = sigtimedwait(&signals, nullptr, &slice);
        if (s == SIGUSR1) device.PowerCycle();
        else if (s > 0) break;
    }
    device.Stop();
    return 0;
}
