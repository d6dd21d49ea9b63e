// How the simulated device behaves: its identity, its timing and the faults it shows.
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

struct SimOptions {
    std::string deviceType = "6350-L";  // "Device Type:" line: "6350-L", "6350-Z", "6350_E", "M5r20"
    std::string rfModel = "EC20";       // "RF MODEL:" line: "BG36", "EC20", ...
    std::string netMode = "2";          // answer of AT+FINDNETMODE
    std::string signal = "23,99";       // answer of AT+CSQ: "+CSQ: <signal>"
    std::string simState = "READY";     // answer of At+CPIN?: "+CPIN: <simState>"
    // Initial values by control name or AT command (applied over the factory defaults), as the
    // device's bytes.
    std::vector<std::pair<std::string, std::string>> initialValues;
    std::string codePage = "GBK";       // the code page of the device's texts
    int baud = 0;                       // > 0: each byte arrives when a line at this baud rate, in the
                                        // format the far end set, would have carried it
    double promptSeconds = 3.0;         // start-up prompt window after start or power cycle
    double idleTimeoutSeconds = 60.0;   // setting mode ends after this long without input
    std::set<std::string> noAnswer;     // commands ("AT+SHOW", "AT+IPAD", any case) left unanswered;
                                        // "*": every command
    std::set<std::string> errorFor;     // commands answered with ERROR; "*": every command
    bool csqErrorOnce = false;          // the first AT+CSQ answers ERROR
    std::set<std::string> ignoreWrite;  // writes of these commands answered OK but not stored
    long hangupAfterWrites = -1;        // >= 0: the device goes away after answering that many writes
    long hangupAfterBytes = -1;         // >= 0: the device goes away after sending that many bytes
    long hangupAfterReceived = -1;      // >= 0: the device goes away once it has received that many
    double babbleBytesPerSecond = -1;   // >= 0: endless random bytes instead of the console, this
                                        // many a second (0: as fast as the line takes them)
    int lateMs = 0;                     // > 0: everything the device says leaves this much later
    int byteGapUs = -1;                 // >= 0: every byte leaves on its own, this long after the last
    int logLines = 96;                  // lines in the answer to AT+READFILELOG
    bool zeroBytes = false;             // zero bytes inside the AT+SHOW and At+VER replies
    bool escapeInSetting = true;        // false: "+++" is ignored while in setting mode
    bool echo = false;                  // every byte received in setting mode is sent back first
    bool inSetting = false;             // starts in its setting mode, as an earlier run left it
    std::string transcriptFile;         // every command line received, one per line
    std::string linkPath;               // a symlink to the pseudo-terminal's slave
};

// Reads the dtu-sim command line the GNU way (getopt_long: "--baud=N" or "--baud N", options in
// any order, "--" ends them); kSimHelp lists the options. False with a one-line message on a bad
// argument. The --set values are person text (see CCodePage), kept in the code page. --help and
// --version are not the device's: they set `help` and `version`.
struct SimCommandLine {
    bool help = false;
    bool version = false;
};
bool ParseSimArgs(int argc, const char* const* argv, SimOptions& options, std::string& error,
                  SimCommandLine* line = nullptr);

// What --help prints: the usage, the device types and radio models, the options and the faults.
extern const char* const kSimHelp;
