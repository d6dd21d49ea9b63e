// Standard output as dtucfg's results use it.
//
// With --quiet the results go nowhere, while the real standard output stays at hand for a file
// the user sends there (`save -`). At the end a write error on standard output (a full disk, a
// closed pipe) fails the run: a truncated `show > device.txt` must not look like success.
#pragma once

#include <nlohmann/json_fwd.hpp>

// --quiet: from now on what is printed on stdout is dropped.
void SilenceResults();
// The descriptor of the real standard output (1, or its copy after SilenceResults).
int ResultDescriptor();

// One JSON value on stdout, indented; text that is not UTF-8 shows as U+FFFD rather than
// ending the run.
void PrintJsonResult(const nlohmann::ordered_json& value);

// Flushes and closes stdout. The run's status, or after "dtucfg: write error: <reason>" on
// stderr CLI_FAILED when stdout could not be written and the run had succeeded. When the reader
// of a pipe went away, the program ends by SIGPIPE as any filter in a pipe would.
int FinishOutput(int status);
