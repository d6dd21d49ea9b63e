// Loading a configuration file into a device: what the file holds, the values the form takes
// from it on top of the device's, and the file's differences that a load does not write.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "params/ComboValue.h"
#include "params/ParameterTable.h"
#include "params/SavePass.h"
#include "params/ShowReply.h"

// A difference of a loaded file from the device that is not written, and why.
struct LeftOutSetting {
    std::string name;
    std::string fileValue;
    std::string deviceValue;
    std::string why;  // a language-file text
};

struct LoadedFile {
    std::string path;
    std::string text;            // as loading reads it
    CParameterTable table;       // the file's values; the rows it lacks stay empty
    std::set<std::string> rows;  // the rows the file carries a line for
    ShowReplyRead read;          // what the parse found
    std::string deviceType;      // "" when the file has no such line
    std::string rfModel;         // "" when the file has no such line
};

// The file's text read as loading reads it (the parse is the one of a device's reply).
LoadedFile ReadLoadedFile(std::string path, std::string text);

// "BG36" of a line "RF MODEL: BG36" in the part of the reply a parse reads; "" without one.
std::string RfModelOf(std::string_view reply);

// The device's table with the file's values on the rows the file carries, but for the device
// type: the form follows the device, not the file.
CParameterTable WithFileValues(const CParameterTable& device, const LoadedFile& file);

// The rows the file carries with a value other than the device's that the plan does not write
// (one per command), with why: the page or the modes of this device do not offer the row, or
// the Save rules do not write it. `already`: rows named before (a value the form has no item
// for), left out here.
std::vector<LeftOutSetting> LeftOutOfPlan(const CParameterTable& device, const LoadedFile& file, const WritePlan& plan,
                                          const PageAvailable& pageAvailable, const std::set<std::string>& already,
                                          const LangTextFn& langText = {});
