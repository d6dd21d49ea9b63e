// A configuration file opened with no device on the line: the form shows its values, and saving
// writes the form's values back as the same file with those values in place.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "params/SavePass.h"

struct OpenedFile {
    std::string path;
    std::string text;  // as loading reads it: the device's reply the file holds
};

// The text to save, or why there is none.
struct FormFileText {
    enum class Problem {
        None,
        PassIncomplete,  // the Save pass did not look at every row (its notices say why)
        CannotCarry,     // the file has no place for the value of `refused` (ReplyWithValues)
        TooLong,         // longer than a load reads (kConfigFileReadLimit)
    };
    Problem problem = Problem::None;
    std::string text;
    std::string refused;
    std::size_t changed = 0;  // the settings whose values differ from the file's
};

// The file's text with the value of every row the plan writes (its last write where the rules
// write a row twice); every other byte as it was, so an unchanged form gives the file back.
FormFileText FileWithPlan(std::string_view fileText, const WritePlan& plan);
