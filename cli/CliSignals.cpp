/*
 * Passes the exit signals on to the session as an interrupt and into the exit status.
 */
#include "cli/CliSignals.h"

#include "cli/CliSession.h"

CCliSignals::CCliSignals() : m_signals([](int) { CCliSession::RequestInterrupt(); })
{}

int CCliSignals::Status(int status) const
{
    const int signal = CExitSignals::Received();
    return signal ? CExitSignals::StatusFor(signal) : status;
}
