// Getting the device into its setting mode without fixed waits, and out of it at the end.
//
// A device in its start-up window answers the first "s"; a running one answers "+++"; one that
// is in setting mode already (an earlier run with --stay) ignores both and answers a query.
// Each step waits only as long as the answer takes on the wire, plus the device's reaction.
#include "cli/CliSession.h"

#include "app/Frame.h"
#include "cli/CliTexts.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr const char* kProbe = "\r\nAt+VER\r\n";
// "\r\nenter setting!\r\n", the answer to "s" or "+++".
constexpr std::size_t kEnteredLength = 18;
// What a version answer takes at most on the wire, for the wait.
constexpr std::size_t kProbeAnswerLength = 120;
// The device's reaction, beyond the wire: a booting device answers "s" at once, but a USB
// adapter holds a short answer up to its latency timer (16 ms by default); the escape and a
// query may take the console a moment.
constexpr auto kKeyReaction = std::chrono::milliseconds(30);
constexpr auto kEscapeReaction = std::chrono::milliseconds(500);
constexpr auto kQueryReaction = std::chrono::milliseconds(500);

}  // namespace

bool CCliSession::LoggedIn() const
{
    return m_frame && m_frame->IsLoggedIn() && m_frame->Port().IsOpen();
}

CCliSession::Clock::duration CCliSession::WireTime(std::size_t characters) const
{
    CControlUI* baudItem = Find("BaudRate1");
    CControlUI* checkItem = Find("Checkcode");
    const int baud = baudItem ? std::atoi(baudItem->GetText().c_str()) : 0;
    const std::string check = checkItem ? checkItem->GetText() : std::string();
    // Start bit, data bits, parity bit, stop bits.
    int bits = 10;
    if (check.size() >= 3) bits = 1 + (check[0] - '0') + (check[1] == 'N' ? 0 : 1) + (check[2] - '0');
    if (baud <= 0) return Clock::duration::zero();
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(static_cast<double>(characters) * bits / baud));
}

bool CCliSession::LogIn()
{
    const auto timeout = std::chrono::seconds(m_options.timeoutSeconds);
    const auto loggedIn = [this] { return LoggedIn(); };
    switch (m_options.login) {
    case CliLogin::Prompt:
        // The first key now; the login key timer sends the next ones every 100 ms.
        m_frame->Port().Write("s", 1);
        return PumpUntil(loggedIn, timeout);
    case CliLogin::Escape:
        if (CControlUI* login = Find("Login")) login->UserClick();
        else return false;
        return PumpUntil(loggedIn, timeout);
    case CliLogin::Auto: break;
    }
    return LogInAuto();
}

bool CCliSession::LogInAuto()
{
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(m_options.timeoutSeconds);
    const auto upTo = [&](Clock::duration wait) { return std::min(wait, deadline - Clock::now()); };
    const auto loggedIn = [this] { return LoggedIn(); };
    const auto goOn = [this] { return m_frame->Port().IsOpen() && !Interrupted(); };

    // A device in its start-up window answers the key at once.
    m_frame->Port().Write("s", 1);
    if (PumpUntil(loggedIn, upTo(WireTime(1 + kEnteredLength) + kKeyReaction))) return true;
    if (!goOn()) return false;

    // A running device answers the escape. The "Login" button stops the key timer first.
    if (CControlUI* login = Find("Login")) login->UserClick();
    if (PumpUntil(loggedIn, upTo(WireTime(3 + kEnteredLength) + kEscapeReaction))) return true;
    if (!goOn()) return false;

    const auto queryWait = WireTime(std::char_traits<char>::length(kProbe) + kProbeAnswerLength) + kQueryReaction;
    return ProbeSettingMode(upTo(queryWait));
}

bool CCliSession::ProbeSettingMode(Clock::duration timeout)
{
    // The version buttons are off while logged out: the query goes onto the queue itself.
    const std::uint64_t serial = m_frame->Jobs().PushJob({KIND_VERSION, kProbe, "", ""});
    PumpUntil([&] { return LoggedIn() || m_doneThrough >= serial; }, timeout);
    if (LoggedIn()) return true;  // a start-up prompt came meanwhile and was answered
    const auto probe =
        std::find_if(m_results.begin(), m_results.end(), [&](const JobResult& r) { return r.job.serial == serial; });
    if (probe == m_results.end()) return false;
    const bool answered = probe->outcome == JobOutcome::Answered;
    m_results.erase(probe);
    // Only the setting mode answers a command: take it as the login the device would have
    // announced.
    if (answered) m_frame->SendMessage(UM_UI_STATE, 1, UI_GROUP_LOGIN);
    return LoggedIn();
}

void CCliSession::LogOut()
{
    constexpr CliText kUnanswered{"a command is still unanswered: the device is left in its setting mode",
                                  "仍有命令未得到应答：设备留在设置模式"};
    constexpr CliText kNotConfirmed{"the device did not confirm leaving its setting mode", "设备没有确认退出设置模式"};
    if (m_options.stay || Interrupted() || !LoggedIn()) return;
    if (m_doneThrough < m_frame->Jobs().LastSerial()) {
        std::fprintf(stderr, "dtucfg: %s\n", Say(kUnanswered).c_str());
        return;
    }
    bool pressed = false;
    const CliJobRun run = RunJobs([&] { pressed = Press("quit"); });
    const JobResult* last = run.Last();
    if (!pressed || !run.finished || !last || last->outcome != JobOutcome::Answered)
        std::fprintf(stderr, "dtucfg: %s\n", Say(kNotConfirmed).c_str());
}
