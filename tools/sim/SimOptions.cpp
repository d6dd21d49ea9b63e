/*
 * Turns the dtu-sim command line into a SimOptions through one table, in which each row pairs an
 * option name with a function that checks the text and stores it. ParseSimArgs builds
 * getopt_long's list from that table, so the code that comes back leads straight to the row to
 * run. The --set values stay as typed until every option has been read, because --codepage may
 * follow them, and are then converted together. Options are stored as they are met, so a failed
 * parse leaves the earlier ones in place.
 */
#include "tools/sim/SimOptions.h"

#include "params/CodePage.h"
#include "tools/sim/SimState.h"

#include <getopt.h>

#include <cstdlib>
#include <vector>

// Written by hand beside kRows, so a new option needs a row there and its lines here, and the
// defaults quoted repeat the initialisers in SimOptions.h. The extern declaration in that header
// is what gives this constant external linkage.
const char* const kSimHelp =
    "usage: dtu-sim [OPTION]...\n"
    "A simulated 6350-series DTU on a pseudo-terminal, for trying dtu-config and dtucfg without\n"
    "hardware. Prints the terminal's path on its first line and runs until SIGINT, SIGTERM or\n"
    "SIGHUP; SIGUSR1 powers the device off and on.\n"
    "\n"
    "device:\n"
    "      --type=TYPE        the reported device type: 6350-L (default), 6350-Z, 6350_E or M5r20\n"
    "      --rf=MODEL         the reported radio model: EC20 (default) or BG36\n"
    "      --netmode=MODE     the answer to the network-mode query (default 2)\n"
    "      --csq=RSSI,BER     the answer to the signal query (default 23,99)\n"
    "      --cpin=STATE       the answer to the SIM query At+CPIN? (default READY)\n"
    "      --set=NAME=VALUE   start with this value (control name or AT command); repeatable\n"
    "      --baud=N           send no faster than a line at N baud would\n"
    "      --prompt-seconds=S how long the start-up prompt is offered (default 3)\n"
    "      --idle-timeout=S   the setting mode ends after S seconds without input (default 60)\n"
    "      --log-lines=N      lines in the device log (default 96)\n"
    "      --codepage=CP      the code page of the device's texts (default GBK); --set takes\n"
    "                         UTF-8 text, kept in it (\\xHH is that byte as it is, \\\\ a backslash)\n"
    "      --transcript=FILE  write every command line received to FILE, one per line\n"
    "      --link=PATH        also make a symbolic link PATH to the terminal\n"
    "\n"
    "faults:\n"
    "      --no-answer=CMD    leave CMD unanswered (\"*\": every command); repeatable\n"
    "      --error=CMD        answer CMD with ERROR (\"*\": every command); repeatable\n"
    "      --csq-error-once   the first signal query answers ERROR\n"
    "      --ignore-write=CMD answer writes of CMD with OK but keep the old value; repeatable\n"
    "      --hangup-after-writes=N\n"
    "                         go away after answering N writes\n"
    "      --hangup-after=N   go away after sending N bytes\n"
    "      --hangup-after-received=N\n"
    "                         go away after receiving N bytes\n"
    "      --babble=R         endless random bytes instead of the console, R a second (0: as\n"
    "                         fast as the line takes them)\n"
    "      --late-ms=N        every answer leaves N ms late\n"
    "      --byte-gap-us=N    every byte leaves on its own, N us after the last\n"
    "      --zero-bytes       zero bytes inside the configuration and version answers\n"
    "      --ignore-escape-in-setting\n"
    "                         ignore \"+++\" while in the setting mode, as some devices do\n"
    "      --echo             send back every byte received in the setting mode, before the answer\n"
    "      --in-setting       start in the setting mode, as a run that never logged out left it\n"
    "\n"
    "  -h, --help             print this help and end\n"
    "  -V, --version          print the version and end\n";

namespace {

// The whole text must be a number: "1.5" gives 1.5, while "2s" fails because strtod stops at the
// "s". "nan" fails too, since it compares false with 0. out is overwritten even when the result is
// false.
bool ToNumber(const std::string& text, double& out)
{
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && end && *end == '\0' && out >= 0;
}

// Base 10 is fixed, so "010" is ten and "0x10" fails at the "x". As in ToNumber, out changes even
// on failure.
bool ToLong(const std::string& text, long& out)
{
    char* end = nullptr;
    out = std::strtol(text.c_str(), &end, 10);
    return !text.empty() && end && *end == '\0' && out >= 0;
}

// The upper limit keeps the cast within a 32-bit int and also stops the LONG_MAX that strtol
// returns for a number too large. Unlike the other two, this leaves out alone on failure.
bool ToInt(const std::string& text, int& out)
{
    long whole = 0;
    if (!ToLong(text, whole) || whole > 1000000000L) return false;
    out = static_cast<int>(whole);
    return true;
}

// take is a plain function pointer, so the lambdas in the table cannot capture anything. Rows with
// takesValue false are handed an empty string.
struct SimOptionRow {
    const char* name;
    bool takesValue;
    // Puts the value into the options; false when it is not one the option takes.
    bool (*take)(SimOptions& o, const std::string& value);
};

// Rows may stand in any order, as their index matters only within one parse. The number readers
// refuse negatives, so a fault whose "off" value is -1 is switched off only by leaving its option
// out.
const SimOptionRow kRows[] = {
    {"type", true,
     [](SimOptions& o, const std::string& v) {
         o.deviceType = v;
         return true;
     }},
    {"rf", true,
     [](SimOptions& o, const std::string& v) {
         o.rfModel = v;
         return true;
     }},
    {"netmode", true,
     [](SimOptions& o, const std::string& v) {
         o.netMode = v;
         return true;
     }},
    {"csq", true,
     [](SimOptions& o, const std::string& v) {
         o.signal = v;
         return true;
     }},
    {"cpin", true,
     [](SimOptions& o, const std::string& v) {
         o.simState = v;
         return true;
     }},
    {"set", true,
     [](SimOptions& o, const std::string& v) {
         // Splits at the first "=", so the value may hold more of them: "NAME=a=b" gives "NAME"
         // and "a=b". "NAME=" sets an empty value, while "=5" and "5" are refused.
         const std::size_t eq = v.find('=');
         if (eq == std::string::npos || eq == 0) return false;
         o.initialValues.emplace_back(v.substr(0, eq), v.substr(eq + 1));
         return true;
     }},
    {"baud", true, [](SimOptions& o, const std::string& v) { return ToInt(v, o.baud); }},
    {"prompt-seconds", true, [](SimOptions& o, const std::string& v) { return ToNumber(v, o.promptSeconds); }},
    {"idle-timeout", true, [](SimOptions& o, const std::string& v) { return ToNumber(v, o.idleTimeoutSeconds); }},
    {"log-lines", true, [](SimOptions& o, const std::string& v) { return ToInt(v, o.logLines); }},
    {"codepage", true,
     [](SimOptions& o, const std::string& v) {
         o.codePage = v;
         return true;
     }},
    {"transcript", true,
     [](SimOptions& o, const std::string& v) {
         o.transcriptFile = v;
         return true;
     }},
    {"link", true,
     [](SimOptions& o, const std::string& v) {
         o.linkPath = v;
         return true;
     }},
    {"no-answer", true,
     [](SimOptions& o, const std::string& v) {
         // Upper case makes the spelling of the command irrelevant: "At+CPIN?" is kept as
         // "AT+CPIN?", and "*" stays as it is.
         o.noAnswer.insert(SimUpper(v));
         return true;
     }},
    {"error", true,
     [](SimOptions& o, const std::string& v) {
         o.errorFor.insert(SimUpper(v));
         return true;
     }},
    {"csq-error-once", false,
     [](SimOptions& o, const std::string&) {
         o.csqErrorOnce = true;
         return true;
     }},
    {"ignore-write", true,
     [](SimOptions& o, const std::string& v) {
         o.ignoreWrite.insert(SimUpper(v));
         return true;
     }},
    {"hangup-after-writes", true, [](SimOptions& o, const std::string& v) { return ToLong(v, o.hangupAfterWrites); }},
    {"hangup-after", true, [](SimOptions& o, const std::string& v) { return ToLong(v, o.hangupAfterBytes); }},
    {"hangup-after-received", true,
     [](SimOptions& o, const std::string& v) { return ToLong(v, o.hangupAfterReceived); }},
    {"babble", true, [](SimOptions& o, const std::string& v) { return ToNumber(v, o.babbleBytesPerSecond); }},
    {"late-ms", true, [](SimOptions& o, const std::string& v) { return ToInt(v, o.lateMs); }},
    {"byte-gap-us", true, [](SimOptions& o, const std::string& v) { return ToInt(v, o.byteGapUs); }},
    {"zero-bytes", false,
     [](SimOptions& o, const std::string&) {
         o.zeroBytes = true;
         return true;
     }},
    {"ignore-escape-in-setting", false,
     [](SimOptions& o, const std::string&) {
         // The one switch that clears a flag, since the device heeds the escape by default.
         o.escapeInSetting = false;
         return true;
     }},
    {"echo", false,
     [](SimOptions& o, const std::string&) {
         o.echo = true;
         return true;
     }},
    {"in-setting", false,
     [](SimOptions& o, const std::string&) {
         o.inSetting = true;
         return true;
     }},
};

// Character codes lie below 256, where the row codes begin, so the two kinds cannot collide.
constexpr int kHelp = 'h';
constexpr int kVersion = 'V';

}  // namespace

// Every entry of o.initialValues is converted at the end, so any present before the call must be
// UTF-8 as well. --help does not end the parse: a bad argument after it still gives false.
bool ParseSimArgs(int argc, const char* const* argv, SimOptions& o, std::string& error, SimCommandLine* line)
{
    std::vector<option> longs;
    // With a null flag pointer getopt_long returns the last field, here 256 plus the row index:
    // "baud", at index 6, comes back as 262.
    for (std::size_t k = 0; k < std::size(kRows); ++k)
        longs.push_back(
            {kRows[k].name, kRows[k].takesValue ? required_argument : no_argument, nullptr, static_cast<int>(256 + k)});
    longs.push_back({"help", no_argument, nullptr, kHelp});
    longs.push_back({"version", no_argument, nullptr, kVersion});
    // The all-zero entry marks the end of the list for getopt_long.
    longs.push_back({nullptr, 0, nullptr, 0});
    // getopt permutes the array it reads: a copy of it.
    std::vector<char*> args;
    // Only the pointers are copied and reordered; the strings remain the caller's. The null at the
    // end mirrors argv[argc].
    args.reserve(static_cast<std::size_t>(argc) + 1);
    for (int i = 0; i < argc; ++i) args.push_back(const_cast<char*>(argv[i]));
    args.push_back(nullptr);

    // Zero makes glibc start its scan afresh, so a process can parse more than once. This state is
    // global, so two parses must not run at the same time.
    optind = 0;
    // Keeps getopt from printing its own messages; the caller gets the text in error instead.
    opterr = 0;
    for (;;) {
        optopt = 0;
        // The leading ":" makes a missing value come back as ":" instead of "?", which allows a
        // separate message. An exact name wins over longer ones, so "--csq" is not confused with
        // "--csq-error-once".
        const int code = getopt_long(argc, args.data(), ":hV", longs.data(), nullptr);
        if (code == -1) break;
        // After a long option optind has already moved on, so the element before it is the one
        // just read.
        const std::string given = args[optind - 1];
        if (code == kHelp || code == kVersion) {
            if (line) (code == kHelp ? line->help : line->version) = true;
            continue;
        }
        if (code == '?') {
            error = "unrecognized option '" + given + "'";
            return false;
        }
        if (code == ':') {
            error = "option '" + given + "' requires a value";
            return false;
        }
        // The special codes have all been dealt with above, so what remains is 256 or more and a
        // valid index.
        const SimOptionRow& row = kRows[code - 256];
        // optarg is null for an option without a value. "--baud=" passes an empty string, which
        // ToInt refuses.
        if (!row.take(o, optarg ? optarg : "")) {
            error = "--" + std::string(row.name) + " does not take '" + (optarg ? optarg : "") + "'";
            return false;
        }
    }
    // getopt has moved plain arguments behind the options, so in "foo --echo" the echo is still
    // applied before "foo" is reported.
    if (optind < argc) {
        error = "unexpected argument '" + std::string(args[optind]) + "'";
        return false;
    }
    // The device keeps its texts in its own code page.
    const CCodePage page(o.codePage);
    // Tested even when there is no --set, so an unknown code page fails the parse either way.
    if (!page.IsUsable()) {
        error = "--codepage: this system does not know the code page " + o.codePage;
        return false;
    }
    // The binding is a reference, so the assignment below replaces the text inside o. The name is
    // not converted.
    for (auto& [name, value] : o.initialValues) {
        const CCodePage::Encoded bytes = page.ToDevice(value);
        if (!bytes.ok()) {
            error = "--set " + name + ": the code page " + o.codePage + " cannot hold \"" + bytes.refused + "\"";
            return false;
        }
        value = bytes.bytes;
    }
    return true;
}
