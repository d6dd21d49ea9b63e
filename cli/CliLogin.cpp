// Getting the device into its setting mode, and out of it at the end.
//
// The default is the window's own "Open": the escape at once, "s" only at the device's start-up
// prompt, then a harmless query for a device left in its setting mode (link/LoginSequence.h);
// the session waits until that got in or gave up. --login prompt and --login escape do one thing
// only, until --timeout.
#include "cli/CliSession.h"

#include "app/Frame.h"
#include "cli/CliTexts.h"

#include <cstdio>

namespace {

// How long the logout gets to leave the line before the port closes (times the slow-line
// multiplier).
constexpr int kLogoutMomentMs = 150;

}  // namespace

bool CCliSession::LoggedIn() const
{
    return m_frame && m_frame->IsLoggedIn() && m_frame->Port().IsOpen();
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
    // "In" comes just before the posted login state that LoggedIn reads.
    const auto over = [this] {
        const CLoginSequence& login = m_frame->Login();
        return LoggedIn() || (!login.Trying() && login.GetPhase() != CLoginSequence::Phase::In);
    };
    PumpUntil(over, timeout);
    return LoggedIn();
}

bool CCliSession::LoginGotNoise() const
{
    const CLoginSequence& login = m_frame->Login();
    if (login.GetPhase() == CLoginSequence::Phase::Failed) return login.Failure() == LoginFailure::Noise;
    return m_frame->Received().Facts().Noise();
}

void CCliSession::LogOut()
{
    constexpr CliText kNotConfirmed{"the device did not confirm leaving its setting mode", "设备没有确认退出设置模式"};
    if (m_options.stay || !LoggedIn()) return;
    if (Interrupted() || m_doneThrough < m_frame->Jobs().LastSerial()) {
        // Ended from outside, or a command still unanswered: nothing queued goes out any more,
        // the logout goes at once, past the queue, and the run ends without waiting for it.
        m_frame->Jobs().ClearJobs();
        m_frame->LeaveSettingMode(kLogoutMomentMs);
        return;
    }
    if (m_unitEvents) m_unitEvents->Phase("logout");
    bool pressed = false;
    const CliJobRun run = RunJobs([&] { pressed = Press("quit"); });
    const JobResult* last = run.Last();
    if (!pressed || !run.finished || !last || last->outcome != JobOutcome::Answered)
        std::fprintf(stderr, "dtucfg: %s\n", Say(kNotConfirmed).c_str());
}
