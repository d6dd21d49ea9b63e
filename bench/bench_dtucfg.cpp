// What a dtucfg user waits for, against the simulated device on a pseudo-terminal, beside the
// reference client (bench/reference_client.py, the same dialogue written plainly with pyserial)
// and beside the wire time: the bytes the device sent times the bits of a character over the
// baud rate, the least any client can take.
//
//   bench_dtucfg [--runs N]     N runs per throttled figure (default 3 at 9600, 3N at 115200)
#include "BenchTable.h"

#include "tools/sim/SimDevice.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <termios.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
// One start bit, eight data bits and one stop bit, so 960 bytes at 9600 baud take 1 s.
constexpr int kBitsPerCharacter = 10;  // 8N1
constexpr const char* kPython = "/usr/bin/python3";

std::string g_dtucfg;
std::string g_reference;

// Starts args[0], which must be a path because PATH is not searched, with its output discarded and
// its stderr left visible. Returns the child's pid, or -1 when it could not be started; the caller
// reaps it with Finished.
pid_t Spawn(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// What the run cost the machine besides its time: context switches and CPU.
struct Cost {
    long switches = 0;
    double cpuSeconds = 0;
};

// Waits for the child and reaps it; true only for a normal exit with status 0. The cost is filled
// in for a failed run too, as long as the child was reaped.
bool Finished(pid_t pid, Cost* cost = nullptr)
{
    int status = 0;
    rusage usage{};
    // The pid > 0 test keeps a failed Spawn's -1 from wait4, which would take it as any child.
    const bool ended = pid > 0 && wait4(pid, &status, 0, &usage) == pid;
    if (ended && cost) {
        cost->switches = usage.ru_nvcsw + usage.ru_nivcsw;
        cost->cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::vector<std::string> DtucfgShow(const CSimDevice& device, int baud)
{
    return {g_dtucfg, "--port", device.SlavePath(), "--baud", std::to_string(baud), "show"};
}

std::vector<std::string> ReferenceShow(const CSimDevice& device, int baud)
{
    return {kPython, g_reference, device.SlavePath(), std::to_string(baud)};
}

// The seconds span the whole life of the process, from spawn to reaping, so start-up counts as
// well.
struct Sample {
    double seconds = 0;
    double wireSeconds = 0;
    Cost cost;
};

// One run of the program against the device; false when it failed.
bool TimeRun(const std::vector<std::string>& args, const CSimDevice& device, int baud, Sample& sample)
{
    // The device serves many runs, so only the growth of its count belongs to this one.
    const std::size_t sentBefore = device.BytesSent();
    const Clock::time_point start = Clock::now();
    const bool ok = Finished(Spawn(args), &sample.cost);
    sample.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // Baud 0 means an unthrottled device, which has no wire time to divide by.
    sample.wireSeconds = baud > 0 ? static_cast<double>(device.BytesSent() - sentBefore) * kBitsPerCharacter / baud : 0;
    if (!ok) std::fprintf(stderr, "bench_dtucfg: %s failed\n", args[0].c_str());
    return ok;
}

// Orders by elapsed time and returns one whole run, so its wire time and cost belong together. An
// even count gives the upper middle, the third of four; samples must not be empty.
Sample Median(std::vector<Sample> samples)
{
    std::sort(samples.begin(), samples.end(), [](const Sample& a, const Sample& b) { return a.seconds < b.seconds; });
    return samples[samples.size() / 2];
}

// Ends the program when the device fails to start, so callers never get a null pointer.
std::unique_ptr<CSimDevice> StartDevice(int baud)
{
    SimOptions options;
    options.promptSeconds = 0;  // a running device
    options.baud = baud;
    auto device = std::make_unique<CSimDevice>(options);
    std::string error;
    if (!device->Start(&error)) {
        std::fprintf(stderr, "bench_dtucfg: the simulated device did not start: %s\n", error.c_str());
        std::exit(1);
    }
    return device;
}

// dtucfg and the reference client against one throttled device, interleaved.
double ReadAtBaud(int baud, int runs)
{
    auto device = StartDevice(baud);
    std::vector<Sample> ours, reference;
    // Taking turns lets a change in the machine's load fall on both programs alike.
    for (int i = 0; i < runs; ++i) {
        Sample s;
        if (TimeRun(DtucfgShow(*device, baud), *device, baud, s)) ours.push_back(s);
        if (TimeRun(ReferenceShow(*device, baud), *device, baud, s)) reference.push_back(s);
    }
    if (ours.empty() || reference.empty()) std::exit(1);
    const Sample a = Median(ours);
    const Sample b = Median(reference);
    const std::string at = " at " + std::to_string(baud);
    PrintRow("wire time of the read" + at, Format("%.3f s", a.wireSeconds));
    PrintRow("dtucfg show" + at, Format("%.3f s", a.seconds) + Format(" (%.2f x wire)", a.seconds / a.wireSeconds));
    PrintRow("reference client" + at,
             Format("%.3f s", b.seconds) + Format(" (%.2f x wire)", b.seconds / b.wireSeconds));
    const double ratio = a.seconds / b.seconds;
    // At or below the reference; 2 % is the spread of repeated runs on one machine.
    PrintRow("dtucfg / reference" + at, Format("%.3f", ratio), "<= 1.00 (within 0.02)", ratio <= 1.02);
    // The reader hands over what the line holds, not every slice the device sends.
    PrintRow("dtucfg show" + at + ": context switches, CPU",
             std::to_string(a.cost.switches) + Format(", %.0f ms", a.cost.cpuSeconds * 1000));
    PrintRow("reference client" + at + ": context switches, CPU",
             std::to_string(b.cost.switches) + Format(", %.0f ms", b.cost.cpuSeconds * 1000));
    return a.seconds;
}

// Reads until the text has arrived; false after a quiet second.
bool ReadUntil(int fd, std::string& got, const std::string& end)
{
    char block[4096];
    // The text must stand at the very end of got; the size test comes first because the
    // subtraction would otherwise wrap around.
    while (got.size() < end.size() || got.compare(got.size() - end.size(), end.size(), end) != 0) {
        pollfd p{fd, POLLIN, 0};
        // The second starts anew with each block, so a long reply at a slow rate does not time out
        // while bytes keep coming.
        if (poll(&p, 1, 1000) <= 0) return false;
        const ssize_t n = read(fd, block, sizeof block);
        if (n <= 0) return false;
        got.append(block, static_cast<std::size_t>(n));
    }
    return true;
}

// The simulated line itself: the configuration reply read raw, from the command's last byte to
// the reply's last, against the reply's bytes on the wire. Every ratio above leans on it.
void LineTiming(int baud)
{
    auto device = StartDevice(baud);
    const int fd = open(device->SlavePath().c_str(), O_RDWR | O_NOCTTY);
    termios tio{};
    if (fd < 0 || tcgetattr(fd, &tio) != 0) std::exit(1);
    // Raw mode stops echo and the translation of CR and LF, which would spoil both the match on
    // the reply's end and the byte count.
    cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    tcsetattr(fd, TCSANOW, &tio);
    std::string got;
    const std::string escape = "+++";
    const std::string show = "\r\nAT+SHOW\r\n";
    // The command goes out only after the device has confirmed the escape.
    if (write(fd, escape.data(), escape.size()) != 3 || !ReadUntil(fd, got, "enter setting!\r\n")) std::exit(1);
    // Drops the greeting, so that got.size() below counts the reply alone.
    got.clear();
    if (write(fd, show.data(), show.size()) != static_cast<ssize_t>(show.size())) std::exit(1);
    const Clock::time_point start = Clock::now();
    if (!ReadUntil(fd, got, "\r\nOK\r\n")) std::exit(1);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    close(fd);
    const double wire = static_cast<double>(got.size()) * kBitsPerCharacter / baud;
    // With 960 bytes at 9600 baud, wire is 1 s, and 1.01 s measured gives 1.01. Below 0.999 is a
    // miss too: bytes would then come faster than the baud rate allows.
    const double ratio = seconds / wire;
    PrintRow("simulated line at " + std::to_string(baud) + ": reply of " + std::to_string(got.size()) +
                 " bytes, measured / computed",
             Format("%.3f", ratio), "1.00 to 1.02", ratio >= 0.999 && ratio <= 1.02);
}

// Runs the clients one after another on an unthrottled device, so the rate shows their own
// overhead and not the line. 20 reads in 4 s give 5.0 reads/s.
void BackToBack(int reads)
{
    auto device = StartDevice(0);
    double rate[2] = {0, 0};
    for (const bool ours : {true, false}) {
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < reads; ++i)
            if (!Finished(Spawn(ours ? DtucfgShow(*device, 9600) : ReferenceShow(*device, 9600)))) std::exit(1);
        rate[ours ? 0 : 1] = reads / std::chrono::duration<double>(Clock::now() - start).count();
    }
    PrintRow("reference client back to back", Format("%.1f reads/s", rate[1]));
    PrintRow("dtucfg show back to back, device at full speed", Format("%.1f reads/s", rate[0]),
             "as many as the reference", rate[0] >= rate[1]);
}

// Starts eight reads together, each on its own device, and compares the time until the last has
// ended with single, the time of one read at the same baud rate. With single at 2 s, 2.5 s gives
// 1.25 and meets the goal.
void EightAtOnce(int baud, double single)
{
    std::vector<std::unique_ptr<CSimDevice>> devices;
    for (int i = 0; i < 8; ++i) devices.push_back(StartDevice(baud));
    const Clock::time_point start = Clock::now();
    std::vector<pid_t> pids;
    for (const auto& device : devices) pids.push_back(Spawn(DtucfgShow(*device, baud)));
    bool ok = true;
    // Finished stands before ok so that each child is waited for even after one has failed.
    for (pid_t pid : pids) ok = Finished(pid) && ok;
    const double all = std::chrono::duration<double>(Clock::now() - start).count();
    if (!ok) std::fprintf(stderr, "bench_dtucfg: a run of the eight failed\n");
    const double ratio = all / single;
    PrintRow("eight dtucfg show on eight devices at " + std::to_string(baud) + " / one",
             Format("%.3f s", all) + Format(" (%.2f x)", ratio), "<= 1.30", ok && ratio <= 1.30);
}

}  // namespace

int main(int argc, char** argv)
{
    int runs = 3;
    for (int i = 1; i < argc; ++i) {
        // A value that is not a number or is below 1 becomes 1; --runs without a value falls
        // through to the usage text.
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
        else {
            std::fprintf(stderr, "usage: bench_dtucfg [--runs N]\n");
            return 2;
        }
    }
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    g_dtucfg = (self.parent_path() / "dtucfg").string();
    g_reference = std::string(DTU_SOURCE_DIR) + "/bench/reference_client.py";
    if (access(g_dtucfg.c_str(), X_OK) != 0 || access(kPython, X_OK) != 0) {
        std::fprintf(stderr, "bench_dtucfg: needs %s and %s (Debian python3-serial)\n", g_dtucfg.c_str(), kPython);
        return 1;
    }

    LineTiming(9600);
    LineTiming(115200);
    const double at9600 = ReadAtBaud(9600, runs);
    const double at115200 = ReadAtBaud(115200, runs * 3);
    BackToBack(20);
    EightAtOnce(115200, at115200);
    EightAtOnce(9600, at9600);
    return 0;
}
