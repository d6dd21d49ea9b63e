// How dtucfg prints parameters: one NAME=VALUE line each in the table's order (the first "="
// separates), or one JSON object; passwords as ****** unless they are asked for. Values are the
// device's bytes as text (see CCodePage): in the terminal's charset on lines, UTF-8 in JSON, with
// control characters and bytes that are no text escaped, so that a printed value given back to
// `set` is the same bytes.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "params/CodePage.h"

class CParameterTable;

// Name and value of every row that a reply carries a line for, in the table's order.
using ParameterValues = std::vector<std::pair<std::string, std::string>>;
ParameterValues ConfigurationOf(const CParameterTable& table);

// The value as it may be printed (device bytes, or the mask).
std::string ShownValue(const std::string& name, const std::string& value, bool showSecrets);

// A device's answer as it may be printed: the values after the secret rows' reply labels and
// after echoed secret writes (however spaced) as ****** unless they are asked for.
std::string ShownAnswer(const std::string& answer, const CParameterTable& table, bool showSecrets);
// The charset of the user's locale (LC_CTYPE): UTF-8 unless it names another that iconv knows.
const CCodePage& TerminalCharset();
// The device's bytes as text in the terminal's charset.
std::string TerminalText(const std::string& bytes, CCodePage::Breaks breaks = CCodePage::Breaks::Escaped);
// Text from the command line (in the terminal's charset) as the device's bytes.
CCodePage::Encoded DeviceBytesFromTerminal(const std::string& text);

// NAME=VALUE lines, or {"NAME": "VALUE", ...}.
void PrintParameters(const ParameterValues& values, bool json, bool showSecrets);

// The rows whose values differ: name, the first side's value, the second side's, and whether a
// side does not carry the row at all.
struct ParameterDifference {
    std::string name;
    std::string first;
    std::string second;
    bool firstAbsent = false;
    bool secondAbsent = false;
};
// The rows of `first` that `second` has otherwise or lacks; with secondAbsentToo also the rows
// only `second` carries (two files). Against a device the file's rows alone count: a load leaves
// the others as they are.
std::vector<ParameterDifference> Differences(const ParameterValues& first, const ParameterValues& second,
                                             bool secondAbsentToo = false);
// "-NAME=first" and "+NAME=second" lines ("-NAME" alone for a side that lacks the row), or
// {"NAME": ["first", "second"], ...} with null for such a side.
void PrintDifferences(const std::vector<ParameterDifference>& differences, bool json, bool showSecrets);
