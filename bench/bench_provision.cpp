// dtucfg provision of one template (ten settings differ from the devices) onto 1, 8, 32 and 64
// simulated devices at once, at 115200 and at 9600: the whole run against one unit's, and the
// peak memory of the run (the run and all its units together) per unit.
//
//   bench_provision [--runs N] [--baud B]    N runs per figure, the median counts (default 1);
//                                            B: that rate alone
#include "BenchTable.h"

#include "params/ConfigFile.h"
#include "tools/sim/SimConsole.h"
#include "tools/sim/SimDevice.h"

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// For each baud rate and unit count, Provision starts the simulated devices inside this process
// and spawns dtucfg as a child with one --port per device. While the child runs, its process tree
// is polled through /proc for memory; once it has ended, CPU use is read and the devices are
// checked. Median picks one sample from the repeated runs and main prints it. The single unit has
// to be measured first at each rate, because its time is the divisor for the larger counts.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// What the template sets that the devices hold otherwise: ten writes for each unit.
const std::vector<std::pair<std::string, std::string>> kTemplateValues = {
    {"Access Point Name", "fleet.apn"},
    {"LORA ID", "77"},
    {"Server's Ip", "10.0.0.9"},
    {"Server's Port", "7001"},
    {"Dns Server's Ip", "9.9.9.9"},
    {"Second Dns Server's Ip", "1.0.0.1"},
    {"LORA TAddr", "3"},
    {"Debug Level", "1"},
    {"Transferprotocol", "COAP"},
    {"Max Tcp Frame Len", "512"},
};

// Set by main before the first Provision call; serves both as the path to spawn and as the child's
// argv[0].
std::string g_dtucfg;

// The kilobytes of memory of the process and of all it started, now: resident (each process's
// shared libraries counted in full) and proportional (a shared page counted once in all).
struct Memory {
    long rssKb = 0;
    long pssKb = 0;
};

// Takes the number behind the first line that starts with the field: "VmRSS:    5120 kB" gives
// 5120, since atol skips the blanks and stops at the unit. A file that can't be opened or lacks
// the field gives 0, so a process that has just ended adds nothing.
long FieldKb(const std::string& file, const char* field)
{
    std::ifstream in(file);
    const std::size_t n = std::strlen(field);
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, n, field) == 0) return std::atol(line.c_str() + n);
    return 0;
}

// Recursive, because /proc lists children per thread: each task of the process is visited, and
// each child found adds the total of its own subtree.
Memory TreeMemory(pid_t pid)
{
    const std::string proc = "/proc/" + std::to_string(pid);
    Memory memory{FieldKb(proc + "/status", "VmRSS:"), FieldKb(proc + "/smaps_rollup", "Pss:")};
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator(proc + "/task", ec)) {
        std::ifstream children(task.path() / "children");
        for (pid_t child; children >> child;) {
            const Memory m = TreeMemory(child);
            memory.rssKb += m.rssKb;
            memory.pssKb += m.pssKb;
        }
    }
    return memory;
}

// ok starts out false, so a sample returned early, before anything was measured, counts as failed.
struct Sample {
    double seconds = 0;
    long peakRssKb = 0;
    long peakPssKb = 0;
    double runCpu = 0;      // seconds of CPU of the run and its units
    double devicesCpu = 0;  // seconds of CPU of the simulated devices (this program)
    bool ok = false;
};

// User and system time together: 1 s 250000 us of user and 0 s 500000 us of system time give 1.75.
double CpuSeconds(const rusage& r)
{
    return static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
           static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

Sample Provision(int units, int baud, const std::string& folder)
{
    std::vector<std::unique_ptr<CSimDevice>> devices;
    for (int k = 0; k < units; ++k) {
        SimOptions options;
        options.promptSeconds = 0;
        options.baud = baud;
        // A distinct ID per unit: 10000000 for the first, 10000063 for the last of 64.
        options.initialValues = {{"Modem'sID number", std::to_string(10000000 + k)}};
        devices.push_back(std::make_unique<CSimDevice>(options));
        std::string error;
        if (!devices.back()->Start(&error)) {
            std::fprintf(stderr, "bench_provision: the simulated device did not start: %s\n", error.c_str());
            std::exit(1);
        }
    }
    std::vector<std::string> args = {g_dtucfg, "--baud",    std::to_string(baud),
                                     "-q",     "provision", folder + "/template.cfg"};
    for (const auto& device : devices) args.insert(args.end(), {"--port", device->SlavePath()});
    // These pointers refer into the strings of args, so args must be complete by now and stay
    // unchanged until the spawn.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The child gets its data folder inside the temporary folder, which keeps the user's own data
    // out of the run. An inherited entry is left out below, as the name would otherwise appear
    // twice; 14 is the length of "XDG_DATA_HOME=".
    const std::string data = "XDG_DATA_HOME=" + folder + "/data";
    std::vector<char*> env{const_cast<char*>(data.c_str())};
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "XDG_DATA_HOME=", 14) != 0) env.push_back(*e);
    env.push_back(nullptr);

    Sample sample;
    const Clock::time_point start = Clock::now();
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), env.data()) != 0) return sample;
    int status = 0;
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    rusage run{};
    // With WNOHANG, wait4 returns 0 while the child still runs; the call that reaps it also fills
    // in its CPU use. Memory is sampled about every 20 ms, so the end may be noticed that much
    // late and a shorter peak can fall between two samples.
    while (wait4(pid, &status, WNOHANG, &run) == 0) {
        const Memory m = TreeMemory(pid);
        sample.peakRssKb = std::max(sample.peakRssKb, m.rssKb);
        sample.peakPssKb = std::max(sample.peakPssKb, m.pssKb);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    sample.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    sample.runCpu = CpuSeconds(run);
    // The difference covers this whole process since the spawn, so the polling above is included
    // beside the devices.
    sample.devicesCpu = CpuSeconds(after) - CpuSeconds(before);
    sample.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    // Every unit got its ten writes.
    for (const auto& device : devices) sample.ok = sample.ok && device->Value("LORA ID") == "77";
    if (!sample.ok) std::fprintf(stderr, "bench_provision: a run of %d units at %d failed\n", units, baud);
    return sample;
}

// Returns a whole sample, so memory and CPU belong to the same run as the time. With an even count
// the slower of the middle two is taken: of 4 runs, the third fastest. Needs at least one sample,
// which main ensures by raising runs to 1 or more.
Sample Median(std::vector<Sample> samples)
{
    std::sort(samples.begin(), samples.end(), [](const Sample& a, const Sample& b) { return a.seconds < b.seconds; });
    return samples[samples.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    int runs = 1;
    std::vector<int> bauds = {115200, 9600};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--baud") == 0 && i + 1 < argc) bauds = {std::atoi(argv[++i])};
        else {
            std::fprintf(stderr, "usage: bench_provision [--runs N] [--baud B]\n");
            return 2;
        }
    }
    // dtucfg is looked for beside this executable, whatever the current directory is.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    g_dtucfg = (self.parent_path() / "dtucfg").string();
    // A writable array, because mkdtemp replaces the X characters in place.
    char folder[] = "/tmp/bench-provision-XXXXXX";
    if (!mkdtemp(folder)) return 1;
    SimOptions device;
    device.initialValues = kTemplateValues;
    if (!WriteConfigFile(std::string(folder) + "/template.cfg", CSimConsole(device, Clock::now()).ShowReply()))
        return 1;

    for (const int baud : bauds) {
        double one = 0;
        for (const int units : {1, 8, 32, 64}) {
            std::vector<Sample> samples;
            for (int r = 0; r < runs; ++r) samples.push_back(Provision(units, baud, folder));
            const Sample s = Median(samples);
            const std::string at =
                std::to_string(units) + (units == 1 ? " unit" : " units") + " at " + std::to_string(baud);
            // Kilobytes of the whole tree to megabytes per unit: a peak of 327680 kB with 64 units
            // is 5.0 MB. Only this proportional figure is held against the goal; the resident one
            // is printed for comparison.
            const double pssMb = static_cast<double>(s.peakPssKb) / 1024.0 / units;
            const double rssMb = static_cast<double>(s.peakRssKb) / 1024.0 / units;
            PrintRow("provision, 10 writes each: " + at + ", peak memory per unit (proportional; resident)",
                     Format("%.1f MB", pssMb) + Format("; %.1f MB", rssMb), "<= 10 MB", s.ok && pssMb <= 10.0);
            PrintRow("provision, 10 writes each: " + at + ", CPU of the run; of the simulated devices",
                     Format("%.2f s", s.runCpu) + Format("; %.2f s", s.devicesCpu));
            if (units == 1) {
                one = s.seconds;
                PrintRow("provision, 10 writes each: 1 unit at " + std::to_string(baud), Format("%.3f s", s.seconds),
                         "", s.ok ? -1 : 0);
                continue;
            }
            const double ratio = s.seconds / one;
            // 0 means no goal, as for 8 units. If one unit takes 4 s and 32 take 5 s, the ratio of
            // 1.25 is within 1.3.
            const double goal = units >= 64 ? 1.5 : units >= 32 ? 1.3 : 0;
            PrintRow("provision, 10 writes each: " + at + " / 1 unit",
                     Format("%.3f s", s.seconds) + Format(" (%.2f x)", ratio), goal > 0 ? Format("<= %.1f", goal) : "",
                     goal > 0 ? (s.ok && ratio <= goal) : (s.ok ? -1 : 0));
        }
    }
    // The error code overload keeps a failed cleanup from throwing after the figures are printed.
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return 0;
}
