// A dtucfg run that is one unit of `provision` or `collect` (the parent run started it) tells the
// parent how it goes on a descriptor of its own (--unit-events), one JSON object a line:
//
//     {"progress":"Writing 3/10"}                  the progress bar's text, as it changes ("" idle)
//     {"device_type":"6350-L","id":"00000001"}     the device, once a read of its configuration found it
//     {"phase":"logout"}                           the logout begins
//     {"message":"no login: ..."}                  a failure, as it says it on standard error
//
// and takes from it the value the device must hold before anything is written (--unit-expect),
// so that a unit found by its value is never written when another device now sits on its port.
#pragma once

#include "ui/Controls.h"

#include <functional>
#include <string>

class CCliSession;
class CParameterTable;
struct JobResult;
struct WritePlan;

class CUnitEvents {
public:
    explicit CUnitEvents(int fd) : m_fd(fd) {}
    void OnControlChanged(CControlUI* control, ControlChange what);
    void OnJobDone(const CParameterTable& table, const JobResult& result);
    void Phase(const char* phase);
    void Message(const std::string& text);

private:
    void Send(const std::string& line);
    int m_fd;
    std::string m_progress;
};

// --unit-expect "NAME=VALUE" (VALUE as `show --json` prints it): the approval of a run of
// writes, yes only when the device's configuration, as the run read it, holds that value; no
// after a message that names what it holds.
std::function<bool(const WritePlan&)> ExpectedValueApproval(CCliSession& session, const std::string& expect);
