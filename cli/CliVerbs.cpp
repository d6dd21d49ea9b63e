#include "cli/CliVerbs.h"

#include "app/Frame.h"
#include "cli/CliPorts.h"
#include "cli/CliSession.h"
#include "cli/ParameterOutput.h"
#include "cli/WriteVerbs.h"

#include <algorithm>
#include <cstdio>

namespace {

// The receive buffer keeps the newest bytes of a longer answer.
constexpr std::size_t kReceiveCapacity = 16000;

int Ports(CCliSession& session)
{
    PrintPorts(dynamic_cast<CComboUI*>(session.Find("SerialPort")), session.Options().json);
    return CLI_OK;
}

int Show(CCliSession& session)
{
    if (const int status = session.Judge(session.RunCommand("Load")); status != CLI_OK) return status;
    const CParameterTable& table = session.Frame().Parameters();
    const bool filled =
        std::any_of(table.begin(), table.end(), [](const auto& row) { return !row.second.value.empty(); });
    if (!filled) return session.Fail(CLI_FAILED, "the device's answer held no configuration");
    PrintParameters(ConfigurationOf(table), session.Options().json, session.Options().showSecrets);
    return CLI_OK;
}

// Prints the answer of the command's last job, a refusal too; then judges the run.
int Query(CCliSession& session, const char* control, bool focus)
{
    const CliJobRun run = session.RunCommand(control, focus);
    if (const JobResult* last = run.Last(); last && run.finished && last->outcome == JobOutcome::Answered) {
        const std::string shown =
            ShownAnswer(last->answer, session.Frame().Parameters(), session.Options().showSecrets);
        std::string answer = WithoutCarriageReturns(shown);
        answer.erase(0, std::min(answer.size(), answer.find_first_not_of('\n')));
        if (last->answer.size() >= kReceiveCapacity)
            std::fprintf(
                stderr,
                "dtucfg: the answer was longer than %zu bytes; only its end is shown (--verbose shows it all)\n",
                kReceiveCapacity);
        std::fwrite(answer.data(), 1, answer.size(), stdout);
        if (!answer.empty() && answer.back() != '\n') std::fputc('\n', stdout);
    }
    return session.Judge(run);
}

int Ver(CCliSession& s)
{
    return Query(s, "GetVer", false);
}
int Csq(CCliSession& s)
{
    return Query(s, "CSQ", false);
}
int Sim(CCliSession& s)
{
    return Query(s, "CPIN", false);
}
int NetMode(CCliSession& s)
{
    return Query(s, "FINDNETMODE", true);
}
int ReadLog(CCliSession& s)
{
    return Query(s, "READFILELOG", false);
}

int Raw(CCliSession& session)
{
    // Any control whose name holds "AT+" sends its name as a command when clicked.
    const std::string& command = session.Options().argument;
    auto* button = new CButtonUI;
    button->SetName(command);
    CControlUI* load = session.Find("Load");
    auto* row = load ? load->GetParent() : nullptr;
    if (!row || !row->Add(button)) {
        delete button;
        return session.Fail(CLI_USAGE, "the form has no control \"Load\", whose row takes the raw command");
    }
    return Query(session, command.c_str(), false);
}

std::string CheckRaw(const std::string& argument)
{
    if (argument.find("AT+") == std::string::npos) return "raw takes a command that holds \"AT+\", such as \"AT+VER\"";
    return "";
}

}  // namespace

const std::vector<CliVerb>& CliVerbs()
{
    static const std::vector<CliVerb> verbs = {
        {"ports", nullptr, "the serial ports, as the window lists them (--json: as JSON)", false, Ports},
        {"show", nullptr, "read the configuration and print it as NAME=VALUE lines", true, Show},
        {"dump", "FILE.cfg", "the parameters a .cfg file holds, read as the window's load reads it", false, DumpVerb},
        {"diff", "A.cfg [B.cfg]",
         "the parameters whose values differ: -NAME=A's and +NAME=B's value; with one\n"
         "                 file the file against the device, nothing written",
         true, DiffVerb, nullptr, 2, nullptr, DiffNeedsDevice},
        {"save", "FILE.cfg", "the device's configuration into a .cfg file, as \"Save file\" writes it", true, SaveVerb},
        {"load", "FILE.cfg",
         "the window's load: the file into the form, the device read, every\n"
         "                 difference written; each write printed with the device's verdict",
         true, LoadVerb, nullptr, 1, nullptr, nullptr, true},
        {"set", "NAME=VALUE...",
         "the device's configuration with these values (as the device reports\n"
         "                 them) in place, written by the window's Save rules",
         true, SetVerb, nullptr, 1000, CheckSetArguments, nullptr, true},
        {"factory", nullptr, "restore the factory settings", true, FactoryVerb},
        {"clock", nullptr, "set the device clock to this computer's time", true, ClockVerb},
        {"ver", nullptr, "firmware version", true, Ver},
        {"csq", nullptr, "signal quality", true, Csq},
        {"sim", nullptr, "SIM card state", true, Sim},
        {"netmode", nullptr, "network mode", true, NetMode},
        {"log", nullptr, "the device's log file", true, ReadLog},
        {"raw", "\"AT+...\"", "one AT+ command", true, Raw, CheckRaw},
    };
    return verbs;
}

const CliVerb* FindCliVerb(const std::string& name)
{
    for (const CliVerb& verb : CliVerbs())
        if (name == verb.name) return &verb;
    return nullptr;
}

bool VerbNeedsDevice(const CliVerb& verb, const std::vector<std::string>& arguments)
{
    return verb.needsDeviceFor ? verb.needsDeviceFor(arguments) : verb.needsDevice;
}
