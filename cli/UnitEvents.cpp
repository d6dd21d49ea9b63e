/*
 * Reports a run's progress to its parent as JSON lines, and builds the check that guards its
 * writes. The handlers for control changes and finished jobs filter what they are given, turn the
 * rest into one-line objects and pass them to Send, as Phase and Message do. ExpectedValueApproval
 * is separate: it returns a function that compares a setting the device holds with the wanted
 * value.
 */
#include "cli/UnitEvents.h"

#include "app/Frame.h"
#include "cli/CliSession.h"
#include "cli/CliTexts.h"
#include "params/Backups.h"

#include <nlohmann/json.hpp>

#include <unistd.h>

#include <cerrno>

void CUnitEvents::OnControlChanged(CControlUI* control, ControlChange what)
{
    if (what != ControlChange::Text && what != ControlChange::Value) return;
    auto* bar = dynamic_cast<CProgressUI*>(control);
    // Repeated texts are dropped. The remembered text starts empty, so an idle bar sends nothing
    // before its first real text.
    if (!bar || bar->GetName() != "Progress" || bar->GetText() == m_progress) return;
    m_progress = bar->GetText();
    // dump without indentation escapes line breaks inside strings, which keeps one object on one
    // line; the replace handler substitutes invalid UTF-8 where the default would throw.
    Send(nlohmann::json{{"progress", m_progress}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void CUnitEvents::OnJobDone(const CParameterTable& table, const JobResult& result)
{
    const bool read = result.job.kind == KIND_READ_CONFIG || result.job.kind == KIND_READ_FOR_LOAD;
    if (!read || result.outcome != JobOutcome::Answered) return;
    const BackupIdentity identity = BackupIdentityOf(table);
    // One of the two is enough to report the device; the other is then sent as an empty string.
    if (identity.deviceType.empty() && identity.id.empty()) return;
    const nlohmann::json line = {{"device_type", DeviceCodePage().ToPerson(identity.deviceType)},
                                 {"id", DeviceCodePage().ToPerson(identity.id)}};
    Send(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void CUnitEvents::Phase(const char* phase)
{
    // This dump throws on invalid UTF-8, so the phase name must be valid.
    Send(nlohmann::json{{"phase", phase}}.dump());
}

void CUnitEvents::Message(const std::string& text)
{
    Send(nlohmann::json{{"message", text}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void CUnitEvents::Send(const std::string& text)
{
    // One write per line: the parent reads whole lines, and a parent that went away costs
    // nothing (SIGPIPE is ignored).
    const std::string line = text + "\n";
    // A write may take only part of the line, so the rest is sent from where it stopped.
    for (std::size_t sent = 0; sent < line.size();) {
        const ssize_t n = ::write(m_fd, line.data() + sent, line.size() - sent);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
    }
}

std::function<bool(const WritePlan&)> ExpectedValueApproval(CCliSession& session, const std::string& expect)
{
    // Splits at the first '=', so "A=b=c" wants "b=c" for A. Without any '=' the whole text is the
    // name and the wanted value is empty.
    const std::size_t eq = expect.find('=');
    const std::string name = expect.substr(0, eq);
    const std::string wanted = eq == std::string::npos ? std::string() : expect.substr(eq + 1);
    // The session is held by reference and must outlive the returned function; the name and value
    // are copied. The row is looked up at each call, so the comparison uses the table as it is
    // then.
    return [&session, name, wanted](const WritePlan&) {
        constexpr CliText kOther{
            "the device on this port holds {name}={held}, not {wanted}: it is not the unit "
            "found there before; nothing was written",
            "该端口上的设备 {name}={held}，而不是 {wanted}：它不是先前在此找到的设备；未写入任何内容"};
        const ParameterRow* row = session.Frame().Parameters().FindParameter(name);
        const std::string held = row ? DeviceCodePage().ToPerson(row->value) : std::string();
        // A name without a row is refused even when the wanted value is empty.
        if (row && held == wanted) return true;
        session.Fail(CLI_FAILED, Say(kOther, {{"name", name}, {"held", held}, {"wanted", wanted}}));
        return false;
    };
}
