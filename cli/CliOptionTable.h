// dtucfg's options, one row each (cli/CliOptionTable.cpp): the command line is read by them and
// --help lists them, in the table's order.
#pragma once

#include "cli/CliOptions.h"
#include "cli/CliTexts.h"

#include <string>
#include <vector>

struct CliOptionRow {
    const char* name;   // --name
    char letter;        // -x, or 0 for none
    const char* value;  // the value's name in the help ("PORT", "auto|prompt|escape"); nullptr: a flag
    CliText help;
    // Puts the value (nullptr for a flag) into the options: a complaint in the run's language,
    // or "". nullptr for --help and --version, which the reader handles itself.
    // A row whose help is empty is not in the help: it is between dtucfg and the runs it starts
    // itself.
    std::string (*take)(CliOptions& options, const char* value);
};

const std::vector<CliOptionRow>& CliOptionRows();
