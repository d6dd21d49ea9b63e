// The exclusive mode (TIOCEXCL) this program puts its serial ports in. It lives on the terminal,
// not on our descriptor: a run that ends without clearing it leaves it on the line for as long
// as anything else keeps the terminal open (the far end of a pseudo-terminal, socat), and every
// later open is refused. So it is cleared on every way out that runs code, and each port that
// has it is noted in a marker file (pid and start time) that a later run reads: a mode whose
// marker names a run that is gone is our leftover, not another program's.
//
// Markers live in $XDG_RUNTIME_DIR/dtu-config (else /tmp/dtu-config-UID), one per device.
// Several ports in one process are fine.
#pragma once

#include <sys/types.h>

#include <string>

// Puts the terminal behind fd into exclusive mode and notes it (process table and marker).
void SetExclusiveMode(int fd);
// Clears the mode and forgets it; call before fd is closed.
void ClearExclusiveMode(int fd);
// Clears the mode of every port this process still has open. Async-signal-safe: for the last
// moment of a run ended by a signal.
void ClearExclusiveModes();

// The pid of the run of this program, no longer running, that left the device in exclusive
// mode, according to its marker; 0 when no marker names such a run (the mode is someone
// else's, or a live run of ours holds it).
pid_t ExclusiveModeLeftBy(const std::string& devicePath);
// Clears a mode on fd that such a run left behind; true when it did.
bool ClearLeftExclusiveMode(int fd, const std::string& devicePath);

// The folder of the markers (created on first use, mode 0700); "" when there is none.
std::string ExclusiveMarkerFolder();
