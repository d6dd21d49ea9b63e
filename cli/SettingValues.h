// Values a person gives for settings (on the command line, or in a file of units), put into the
// form as a read of them would show them, by the rules `set` applies: the code page, the
// device's limits, the form's items and the layout rules. Nothing here writes to the device;
// a Save afterwards writes what the form then shows.
#pragma once

#include <string>
#include <vector>

class CCliSession;
struct ParameterRow;

// Edit and Combobox rows: the settings a person may give a value for.
bool IsFormParameter(const ParameterRow* row);

// The layout rules a change asked for have run.
void Settle(CCliSession& session);

struct SettingValue {
    std::string name;
    std::string text;  // as `show` prints it
};

// How the texts are written: in the terminal's charset (the command line), or in UTF-8 (a file).
enum class SettingText { Terminal, Utf8 };

// Puts each value into its control, settling the layout rules after each (a selector shows or
// hides the rows of the names after it). A value that is refused, or that a layout rule turns
// back (its row then shows the device's value again), and a setting the form does not offer for
// this model and these modes are named, one message each, in that order; the others stay in the
// form. An empty list: every value went in.
std::vector<std::string> PutSettings(CCliSession& session, const std::vector<SettingValue>& values,
                                     SettingText text = SettingText::Terminal);
