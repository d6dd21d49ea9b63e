// Whether another program holds a serial port in a way the system can tell, although it took
// no flock: it put the terminal in exclusive mode (TIOCEXCL), or a UUCP lock file names a
// process that still runs (minicom, cu and ModemManager write them).
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// The folders UUCP lock files live in.
const std::vector<std::string>& UucpLockFolders();

// Whether the terminal behind fd is in exclusive mode; call it on a fresh descriptor, before
// this program sets the mode itself.
bool ExclusiveModeSet(int fd);

// The process named by a UUCP lock file of the device ("LCK..ttyUSB0", the pid as text or as
// a binary int) that still runs and is not this one; 0 when there is none. The device is
// known by the base name of its resolved path, and for a device in a subfolder of /dev also
// by that path with '_' for '/' ("LCK..pts_3").
pid_t UucpLockHolder(const std::string& path, const std::vector<std::string>& folders = UucpLockFolders());

// EBUSY when either tells that another program holds the port, else 0. An exclusive mode that a
// run of this program left behind when it was killed is cleared first (link/ExclusiveMode.h).
int HeldByAnotherProgram(int fd, const std::string& path);
