/*
 * Reads the text answers to device queries into small typed readings. AnswerLines splits an answer
 * into clean lines, After picks the line with a given label, and the Read functions interpret what
 * follows it. A value that is absent or out of range stays unset instead of becoming an error, so
 * callers have to test each optional. NetModeName is the exception that needs a form, as it takes
 * its text from a combo box.
 */
#include "link/QueryAnswer.h"

#include "params/ValueDomains.h"
#include "ui/Controls.h"
#include "ui/PaintManager.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>

namespace {

std::string Trimmed(const std::string& text)
{
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos) return "";
    return text.substr(start, text.find_last_not_of(' ') - start + 1);
}

struct LabelledLine {
    std::string line;
    std::string rest;  // after the label, blanks taken off
};

// The first line that starts with `label`.
std::optional<LabelledLine> After(const std::vector<std::string>& lines, const std::string& label)
{
    // The label must stand at the very start of the line. A line shorter than the label simply
    // compares unequal.
    for (const std::string& line : lines)
        if (line.compare(0, label.size(), label) == 0) return LabelledLine{line, Trimmed(line.substr(label.size()))};
    return std::nullopt;
}

std::optional<std::string> RestAfter(const std::vector<std::string>& lines, const std::string& label)
{
    const std::optional<LabelledLine> found = After(lines, label);
    // No value means that the label was not found; an empty string means that it was found with
    // nothing after it.
    if (!found) return std::nullopt;
    return found->rest;
}

// A whole decimal number of the text, or nullopt.
std::optional<int> Number(const std::string& text)
{
    const std::string t = Trimmed(text);
    // Six digits at most, so atoi cannot overflow. A sign is no digit, which makes "-1" fail
    // below.
    if (t.empty() || t.size() > 6) return std::nullopt;
    for (const char c : t)
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    return std::atoi(t.c_str());
}

}  // namespace

std::vector<std::string> AnswerLines(const std::string& answer)
{
    std::vector<std::string> lines;
    std::istringstream in(answer);
    for (std::string line; std::getline(in, line);) {
        // Carriage returns go before the test for emptiness, so "\r\nOK\r\n" gives the single line
        // "OK".
        line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

bool AnswerRefused(const std::string& answer)
{
    const std::vector<std::string> lines = AnswerLines(answer);
    // The whole line must be ERROR; a line that merely contains the word does not count.
    return std::find(lines.begin(), lines.end(), "ERROR") != lines.end();
}

SignalReading ReadSignal(const std::string& answer)
{
    SignalReading reading;
    const std::optional<LabelledLine> found = After(AnswerLines(answer), "+CSQ:");
    if (!found) return reading;
    // Kept even when the numbers after the label cannot be read.
    reading.line = Trimmed(found->line);
    const std::size_t comma = found->rest.find(',');
    if (comma == std::string::npos) return reading;
    const std::optional<int> rssi = Number(found->rest.substr(0, comma));
    const std::optional<int> ber = Number(found->rest.substr(comma + 1));
    // "+CSQ: 18,0" gives rssi 18 and -113 + 2 * 18 = -77 dBm. A value of 99 is above 31 and leaves
    // both unset, while ber is judged on its own.
    if (rssi && *rssi <= 31) {
        reading.rssi = *rssi;
        reading.dbm = -113 + 2 * *rssi;
    }
    if (ber && *ber <= 7) reading.ber = *ber;
    return reading;
}

SignalQuality QualityOf(const SignalReading& reading)
{
    if (!reading.rssi) return SignalQuality::Unknown;
    // Each limit belongs to the better grade: 9 is Poor, 10 is Fair, 15 is Good and 20 is
    // Excellent.
    if (*reading.rssi < 10) return SignalQuality::Poor;
    if (*reading.rssi < 15) return SignalQuality::Fair;
    if (*reading.rssi < 20) return SignalQuality::Good;
    return SignalQuality::Excellent;
}

SimReading ReadSim(const std::string& answer)
{
    const std::vector<std::string> lines = AnswerLines(answer);
    SimReading reading;
    reading.state = RestAfter(lines, "+CPIN:");
    for (const std::string& line : lines) {
        const std::string t = Trimmed(line);
        // The IMSI comes without a label, so the first line made up of 6 to 15 digits is taken for
        // it.
        if (t.size() >= 6 && t.size() <= 15 && t.find_first_not_of("0123456789") == std::string::npos) {
            reading.imsi = t;
            break;
        }
    }
    return reading;
}

VersionReading ReadVersion(const std::string& answer)
{
    const std::vector<std::string> lines = AnswerLines(answer);
    return {.version = RestAfter(lines, "Software Version:"), .hardware = RestAfter(lines, "Hardware:")};
}

std::optional<std::string> ReadNetMode(const std::string& answer)
{
    return RestAfter(AnswerLines(answer), "+FINDNETMODE:");
}

std::optional<std::string> NetModeName(CPaintManagerUI& form, const std::string& mode, bool bg36)
{
    auto* list = dynamic_cast<CComboUI*>(form.FindControl("net mode"));
    const ValueDomain* domain = FindValueDomain("net mode");
    const int item = domain ? ItemIndexOfValue(*domain, mode, bg36) : -1;
    // Also covers a missing domain, which leaves the index at -1, and a combo box with fewer items
    // than the domain has.
    if (!list || item < 0 || item >= list->GetCount()) return std::nullopt;
    return list->GetItemAt(item)->GetText();
}

std::vector<std::string> LogLines(const std::string& answer)
{
    std::vector<std::string> lines = AnswerLines(answer);
    // Drops the lines that are exactly "OK", wherever they stand; an ERROR line stays in the log.
    lines.erase(std::remove(lines.begin(), lines.end(), "OK"), lines.end());
    return lines;
}
