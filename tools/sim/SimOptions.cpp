#include "tools/sim/SimOptions.h"

#include "params/CodePage.h"
#include "tools/sim/SimState.h"

#include <cstdlib>

const char* const kSimUsage =
    "usage: dtu-sim [--type T] [--rf R] [--netmode M] [--set NAME=VALUE]... [--baud N]\n"
    "               [--prompt-seconds S] [--idle-timeout S] [--no-answer CMD]... [--error CMD]...\n"
    "               [--csq-error-once] [--hangup-after N] [--hangup-after-received N]\n"
    "               [--babble BYTES_PER_S] [--late-ms N] [--byte-gap-us N] [--log-lines N]\n"
    "               [--zero-bytes] [--ignore-escape-in-setting] [--codepage CP] [--transcript FILE]\n"
    "               [--link PATH]\n"
    "Prints the pseudo-terminal's path on its first line. SIGUSR1 powers the device off and on.\n"
    "--set takes UTF-8 text, which the device keeps in its code page (--codepage, GBK by default);\n"
    "\\xHH in it is that byte as it is, \\\\ a backslash.\n"
    "Faults: --no-answer/--error CMD (\"*\" for every command), --hangup-after N (gone after\n"
    "sending N bytes), --hangup-after-received N (gone after receiving N), --babble R (endless\n"
    "random bytes, R a second, 0 as fast as the line takes them), --late-ms N (every answer N ms\n"
    "late), --byte-gap-us N (every byte on its own), --log-lines N (a longer device log).\n";

namespace {

bool ToNumber(const std::string& text, double& out)
{
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && end && *end == '\0' && out >= 0;
}

bool ToLong(const std::string& text, long& out)
{
    char* end = nullptr;
    out = std::strtol(text.c_str(), &end, 10);
    return !text.empty() && end && *end == '\0' && out >= 0;
}

}  // namespace

bool ParseSimArgs(int argc, const char* const* argv, SimOptions& o, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto flag = [&](const char* name, bool& target) {
            if (arg != name) return false;
            target = true;
            return true;
        };
        if (flag("--csq-error-once", o.csqErrorOnce) || flag("--zero-bytes", o.zeroBytes)) continue;
        if (arg == "--ignore-escape-in-setting") {
            o.escapeInSetting = false;
            continue;
        }
        if (i + 1 >= argc) {
            error = "unknown option or missing value: " + arg;
            return false;
        }
        const std::string value = argv[++i];
        double number = 0;
        long whole = 0;
        if (arg == "--type") {
            o.deviceType = value;
        } else if (arg == "--rf") {
            o.rfModel = value;
        } else if (arg == "--netmode") {
            o.netMode = value;
        } else if (arg == "--set") {
            const std::size_t eq = value.find('=');
            if (eq == std::string::npos || eq == 0) {
                error = "--set wants NAME=VALUE: " + value;
                return false;
            }
            o.initialValues.emplace_back(value.substr(0, eq), value.substr(eq + 1));
        } else if (arg == "--baud" && ToLong(value, whole)) {
            o.baud = static_cast<int>(whole);
        } else if (arg == "--prompt-seconds" && ToNumber(value, number)) {
            o.promptSeconds = number;
        } else if (arg == "--idle-timeout" && ToNumber(value, number)) {
            o.idleTimeoutSeconds = number;
        } else if (arg == "--no-answer") {
            o.noAnswer.insert(SimUpper(value));
        } else if (arg == "--error") {
            o.errorFor.insert(SimUpper(value));
        } else if (arg == "--hangup-after" && ToLong(value, whole)) {
            o.hangupAfterBytes = whole;
        } else if (arg == "--hangup-after-received" && ToLong(value, whole)) {
            o.hangupAfterReceived = whole;
        } else if (arg == "--babble" && ToNumber(value, number)) {
            o.babbleBytesPerSecond = number;
        } else if (arg == "--late-ms" && ToLong(value, whole)) {
            o.lateMs = static_cast<int>(whole);
        } else if (arg == "--byte-gap-us" && ToLong(value, whole)) {
            o.byteGapUs = static_cast<int>(whole);
        } else if (arg == "--log-lines" && ToLong(value, whole)) {
            o.logLines = static_cast<int>(whole);
        } else if (arg == "--codepage") {
            o.codePage = value;
        } else if (arg == "--transcript") {
            o.transcriptFile = value;
        } else if (arg == "--link") {
            o.linkPath = value;
        } else {
            error = "bad option: " + arg + " " + value;
            return false;
        }
    }
    // The device keeps its texts in its own code page.
    const CCodePage page(o.codePage);
    if (!page.IsUsable()) {
        error = "--codepage: this system does not know the code page " + o.codePage;
        return false;
    }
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
