// dtucfg's command line, read the GNU way (getopt_long): "--port=X" and "--port X", short forms
// ("-p X", "-jv"), options before and after the command, "--" ending the options.
//
// A new option is one row in the table in cli/CliArgs.cpp: its names, its value's name, its help
// in both languages, and what it sets in CliOptions. The help text is made from that table and
// from the verb table (cli/CliVerbs.cpp).
#pragma once

#include "cli/CliOptions.h"

#include <string>

struct CliArgsOutcome {
    bool run = false;  // go on with the run; else end at once with `status`
    int status = CLI_OK;
};

// Reads argv into options and chooses the run's language (SetCliLanguage). --help and --version
// print on stdout and end with 0; a usage error prints one line and "Try 'dtucfg --help'" on
// stderr and ends with CLI_USAGE.
CliArgsOutcome ParseCliArgs(int argc, char** argv, CliOptions& options);

// What --help prints, in the run's language.
std::string CliHelpText();
