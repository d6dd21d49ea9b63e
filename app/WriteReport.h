// What one run of writes did, for the log, dtucfg's report and a review: every queued write
// with its verdict and its check, what a load left out, and the backup made before.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "params/FileLoad.h"
#include "params/SavePass.h"

// The device's answer to one write.
enum class WriteVerdict {
    NotSent,   // the run ended before it went out
    Accepted,  // "OK"
    Refused,   // "ERROR"
    NoAnswer,  // sent, but no answer came
};

// What the read after the run says of an accepted write.
enum class WriteCheck {
    NotChecked,  // no check (refused, off, or the run ended before it)
    Confirmed,   // the device reports the written value
    Differs,     // the device reports another value
};

// How a run ended.
enum class WriteRunEnd {
    Done,             // every write answered (and checked, unless the check is off)
    NoConfiguration,  // nothing written: no read that carried the configuration
    BackupFailed,     // nothing written: the backup could not be made
    NotLoaded,        // nothing written: the load was not taken (another model, a file cut short)
    NotConfirmed,     // nothing written: the user cancelled the list of writes
    Declined,         // nothing written: the front end did not approve the writes
    PortClosed,       // the port was closed during the run
    DeviceLost,       // the device went away during the run
    LeftSettingMode,  // the device left its setting mode during the run
    GaveUp,           // the front end stopped waiting for an answer
    CheckFailed,      // the writes were answered, but the read after them carried no configuration
};

struct WriteOutcome {
    PlannedWrite write;
    WriteVerdict verdict = WriteVerdict::NotSent;
    WriteCheck check = WriteCheck::NotChecked;
    std::string reported{};  // Differs: what the device reports
};

struct WriteReport {
    std::vector<WriteOutcome> writes;  // in the order they were queued
    std::vector<std::string> notices;  // values the rules refused, log lines
    std::vector<LeftOutSetting> leftOut;
    std::string backupPath;   // "" when none was made
    std::string backupError;  // why the backup failed
    bool verify = true;       // the check was asked for
    WriteRunEnd end = WriteRunEnd::Done;

    std::size_t Count(WriteVerdict verdict) const
    {
        std::size_t n = 0;
        for (const WriteOutcome& w : writes) n += w.verdict == verdict;
        return n;
    }
    std::size_t Count(WriteCheck check) const
    {
        std::size_t n = 0;
        for (const WriteOutcome& w : writes) n += w.check == check;
        return n;
    }
    // Every write accepted and, where the check ran, confirmed.
    bool AllWritten() const
    {
        return Count(WriteVerdict::Accepted) == writes.size() && Count(WriteCheck::Differs) == 0 &&
               (!verify || Count(WriteCheck::Confirmed) == writes.size());
    }
};

// Words for dtucfg and JSON: "accepted", "refused", "no answer", "not sent"; "confirmed",
// "differs", "not checked".
const char* VerdictWord(WriteVerdict verdict);
const char* CheckWord(WriteCheck check);
