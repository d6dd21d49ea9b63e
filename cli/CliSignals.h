// dtucfg's ways out from outside (app/ExitSignals.h): SIGTERM, SIGHUP and SIGINT interrupt the
// run, which then sends the device its logout at once and frees the port; SIGPIPE is ignored.
#pragma once

#include "app/ExitSignals.h"

class CCliSignals {
public:
    CCliSignals();
    // The run's status, or 128 + the signal that ended it.
    int Status(int status) const;

private:
    CExitSignals m_signals;
};
