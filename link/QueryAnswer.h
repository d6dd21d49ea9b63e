// What the device's answers to the small queries say, read once for both front ends:
//
//   const SignalReading s = ReadSignal("\r\n+CSQ: 23,99\r\n\r\nOK\r\n");  // line "+CSQ: 23,99", rssi 23, dBm -67
//   QualityOf(s) == SignalQuality::Excellent;
//   ReadSim("+CPIN: READY\n").state == "READY";
//   ReadNetMode("+FINDNETMODE: 6\n") == "6";
//
// The answer is text as the device sent it, its lines ending in LF or CR LF; a field the answer
// does not carry is nullopt.
#pragma once

#include <optional>
#include <string>
#include <vector>

class CPaintManagerUI;

// The answer's lines that are not empty, without their CRs.
std::vector<std::string> AnswerLines(const std::string& answer);

// A line "ERROR" is the device's refusal.
bool AnswerRefused(const std::string& answer);

// "+CSQ: <rssi>,<ber>": rssi 0..31 is -113 dBm and up in steps of 2, ber 0..7; 99 is "not known".
struct SignalReading {
    std::optional<std::string> line;  // "+CSQ: 23,99" as the device wrote it
    std::optional<int> rssi;
    std::optional<int> dbm;
    std::optional<int> ber;
};
SignalReading ReadSignal(const std::string& answer);

// The usual bands of a cellular modem's signal: below 10 marginal, to 14 fair, to 19 good.
enum class SignalQuality { Unknown, Poor, Fair, Good, Excellent };
SignalQuality QualityOf(const SignalReading& reading);

// "+CPIN: <state>" (At+CPIN?), or the IMSI, a line of 6 to 15 digits (At+CIMI).
struct SimReading {
    std::optional<std::string> state;
    std::optional<std::string> imsi;
};
SimReading ReadSim(const std::string& answer);

// "Software Version: ..." and "Hardware: ...".
struct VersionReading {
    std::optional<std::string> version;
    std::optional<std::string> hardware;
};
VersionReading ReadVersion(const std::string& answer);

// The code after "+FINDNETMODE:", blanks taken off.
std::optional<std::string> ReadNetMode(const std::string& answer);

// The name the form's "net mode" list gives a mode's code, in the form's language; nullopt when
// the list has no item for it.
std::optional<std::string> NetModeName(CPaintManagerUI& form, const std::string& mode, bool bg36);

// The device's log: its lines but the closing "OK".
std::vector<std::string> LogLines(const std::string& answer);
