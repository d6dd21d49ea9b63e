// Why a serial port could not be opened, as far as the system tells: the user lacks the rights
// (and which group would give them), or another program holds the port (and which one).
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct PortOpenProblem {
    enum Kind { Unknown, Missing, NoPermission, Busy, NotATerminal };
    Kind kind = Unknown;
    std::string path;
    int error = 0;                     // the errno of the open
    std::string group;                 // NoPermission: the group that owns the device, if any but root
    bool groupNeedsNewLogin = false;   // NoPermission: the user joined it, this login lacks it
    std::vector<std::string> holders;  // Busy: "minicom (pid 1234)"
    bool modemManager = false;         // Busy: ModemManager holds it, or runs and no holder is visible
    pid_t leftBy = 0;                  // Busy: a killed run of ours left it in exclusive mode
};

// Opens and locks the port as the serial port does, and lets go at once. The errno of the
// failure (EBUSY also for a port in exclusive mode or named by a live UUCP lock file, ENOTTY for
// a file that is no terminal), 0 when the port could be opened.
int ProbePortOpen(const std::string& path);

// What stands in the way after an open of `path` failed with `openError`. Holders are the
// processes (other than this one) with the device open, found through procRoot/<pid>/fd.
PortOpenProblem DiagnosePortOpen(const std::string& path, int openError, const std::string& procRoot = "/proc");
