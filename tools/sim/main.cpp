// dtu-sim: a simulated 6350 device on a pseudo-terminal. The first output line is the path
// of the terminal to open as the serial port.
#include "tools/sim/SimDevice.h"

#include <csignal>
#include <cstdio>
#include <ctime>

int main(int argc, char** argv)
{
    SimOptions options;
    std::string error;
    if (!ParseSimArgs(argc, argv, options, error)) {
        std::fprintf(stderr, "dtu-sim: %s\n%s", error.c_str(), kSimUsage);
        return 2;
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

    const timespec slice = {0, 200 * 1000 * 1000};
    while (!device.HungUp()) {
        const int s = sigtimedwait(&signals, nullptr, &slice);
        if (s == SIGUSR1) device.PowerCycle();
        else if (s > 0) break;
    }
    device.Stop();
    return 0;
}
