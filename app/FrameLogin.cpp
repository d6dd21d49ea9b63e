// The open's login as the frame sees it (a word when it gets no answer, its failure, its probe),
// and getting the device out of its setting mode again.
#include "app/Frame.h"

#include <chrono>
#include <thread>

#include "app/settings/Settings.h"
#include "link/DeviceCommands.h"

namespace {

// A login with no answer after this long is most likely a device left in setting mode.
constexpr unsigned kLoginHintMs = 5000;

}  // namespace

void CK7T40FrameWnd::LeaveSettingMode(int waitMs)
{
    if (!m_loggedIn || !m_port.IsOpen()) return;
    m_port.Write(kQuitCommand, static_cast<int>(std::char_traits<char>::length(kQuitCommand)));
    AppendLog(m_linkTexts.Text(LinkText::Send) + ":" + kQuitCommand);
    if (waitMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(waitMs * m_timeoutMultiplier.load()));
}

void CK7T40FrameWnd::StartLoginHint()
{
    m_loginHintDue = SetTimer(TIMER_LOGIN_HINT, kLoginHintMs);
}

void CK7T40FrameWnd::StopLoginHint()
{
    KillTimer(TIMER_LOGIN_HINT);
    m_loginHintDue = false;
}

void CK7T40FrameWnd::OnLoginFailed(LoginFailure why)
{
    StopLoginHint();
    if (m_loggedIn || !m_port.IsOpen()) return;
    if (why == LoginFailure::Noise) AppendLog(m_linkTexts.Text(LinkText::NoProtocol) + "\r\n");
    else AppendLog(GetLangText("OnLogin", "NoAnswer", "\r\n"));
    // "Log out" ends a setting mode that answers nothing else.
    ApplyUiState(true, UI_GROUP_LOGIN_UNANSWERED);
}

void CK7T40FrameWnd::OnLoginProbeDone(const JobResult& result)
{
    m_loginProbe = 0;
    // Only the setting mode answers a command: the login the device would have announced.
    const bool answered = result.outcome == JobOutcome::Answered && !m_loggedIn && m_port.IsOpen();
    if (answered) ApplyUiState(true, UI_GROUP_LOGIN);
    m_login->OnProbeDone(answered, result.lines.Noise());
}

void CK7T40FrameWnd::OnLoginHint()
{
    // Once per login attempt.
    const bool due = m_loginHintDue;
    StopLoginHint();
    if (!due || m_loggedIn || !m_port.IsOpen()) return;
    AppendLog(GetLangText("OnLogin", "NoAnswer", "\r\n"));
    ApplyUiState(true, UI_GROUP_LOGIN_UNANSWERED);
}
