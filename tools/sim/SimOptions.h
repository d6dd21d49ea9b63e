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
    // Initial values by control name or AT command (applied over the factory defaults).
    std::vector<std::pair<std::string, std::string>> initialValues;
    int baud = 0;                       // > 0: each byte arrives when a line at this baud rate, in the
                                        // format the far end set, would have carried it
    double promptSeconds = 3.0;         // start-up prompt window after start or power cycle
    double idleTimeoutSeconds = 60.0;   // setting mode ends after this long without input
    std::set<std::string> noAnswer;     // commands ("AT+SHOW", "AT+IPAD", any case) left unanswered
    std::set<std::string> errorFor;     // commands answered with ERROR
    bool csqErrorOnce = false;          // the first AT+CSQ answers ERROR
    long hangupAfterBytes = -1;         // >= 0: the device goes away after sending that many bytes
    bool zeroBytes = false;             // zero bytes inside the AT+SHOW and At+VER replies
    bool escapeInSetting = true;        // false: "+++" is ignored while in setting mode
    std::string transcriptFile;         // every command line received, one per line
    std::string linkPath;               // a symlink to the pseudo-terminal's slave
};

// Reads the dtu-sim command line: --type T --rf R --netmode M --set NAME=VALUE --baud N
// --prompt-seconds S --idle-timeout S --no-answer CMD --error CMD --csq-error-once
// --hangup-after N --zero-bytes --ignore-escape-in-setting --transcript FILE --link PATH. False with a message on a bad
// argument.
bool ParseSimArgs(int argc, const char* const* argv, SimOptions& options, std::string& error);

extern const char* const kSimUsage;
