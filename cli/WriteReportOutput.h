// How dtucfg prints a run of writes: one line per queued write with the device's verdict (and
// what the check found), the backup and the summary on stderr; or one JSON object. Passwords as
// ****** unless they are asked for.
#pragma once

#include <vector>

#include "app/WriteReport.h"
#include "params/SavePass.h"

class CCliSession;

// "not written: "NAME" (why)".
std::string LeftOutText(const LeftOutSetting& left);

// --dry-run: the commands the Save rules would send, one a line, or {"writes": [...]}.
void PrintPlannedWrites(const CCliSession& session, const std::vector<PlannedWrite>& writes);

// "nothing to write" on stderr (not with --quiet): a run that found every value in place.
void PrintNothingToWrite(const CCliSession& session);

// The report of a run; the exit status it comes to (CLI_OK when every write was accepted and,
// when checked, confirmed; CLI_USAGE for values refused by the rules, settings a load left
// out or a backup that could not be written; CLI_FAILED otherwise). A device that went away is
// left to the caller to say.
int PrintWriteReport(CCliSession& session, const WriteReport& report);
