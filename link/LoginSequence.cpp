#include "link/LoginSequence.h"

#include <algorithm>

namespace {

// The device repeats its start-up prompt this often while it offers the setting mode.
constexpr std::chrono::milliseconds kPromptPeriod{500};
// The console may take this long to answer the escape.
constexpr std::chrono::milliseconds kEscapeReaction{500};
// Beyond the wire and the console: a USB adapter's latency timer, a loaded machine.
constexpr std::chrono::milliseconds kReaction{100};
// "\r\nPress 's' key to enter setting mode\r\n" and "\r\nenter setting!\r\n".
constexpr int kPromptLength = 40;
constexpr int kEnteredLength = 18;
// A device whose start-up window closed under a login gets the escape again, this often at most.
constexpr int kEscapeRounds = 3;

}  // namespace

std::chrono::microseconds CharacterTime(int baud, const std::string& checkCode)
{
    if (baud <= 0) return std::chrono::microseconds(0);
    int bits = 10;
    if (checkCode.size() >= 3 && checkCode[0] >= '5' && checkCode[0] <= '8' &&
        (checkCode[2] == '1' || checkCode[2] == '2'))
        bits = 1 + (checkCode[0] - '0') + (checkCode[1] == 'N' ? 0 : 1) + (checkCode[2] - '0');
    return std::chrono::microseconds(1000000LL * bits / baud);
}

std::chrono::milliseconds CLoginSequence::Wire(int characters) const
{
    return std::chrono::ceil<std::chrono::milliseconds>(m_characterTime * characters);
}

void CLoginSequence::Start(std::chrono::microseconds characterTime)
{
    m_characterTime = characterTime;
    m_escapes = 0;
    Escape();
}

void CLoginSequence::Escape()
{
    ++m_escapes;
    m_phase = Phase::Escape;
    if (m_ctx.sendEscape) m_ctx.sendEscape();
    // A running device answers the escape at once; a booting one shows its prompt within a period.
    const auto wait = std::max(kPromptPeriod, kEscapeReaction) + kReaction + Wire(3 + kPromptLength + kEnteredLength);
    if (m_ctx.setDeadline) m_ctx.setDeadline(wait);
}

void CLoginSequence::OnPrompt()
{
    if (m_phase == Phase::In) return;
    if (m_ctx.sendKey) m_ctx.sendKey();
    if (!Trying()) return;  // a device offering its setting mode again after a failed login: the key alone
    m_phase = Phase::Prompted;
    // The next prompt comes within a period while the window lasts; after it, the device runs.
    if (m_ctx.setDeadline) m_ctx.setDeadline(2 * kPromptPeriod + kReaction + Wire(kPromptLength + kEnteredLength));
}

void CLoginSequence::OnEntered(LoginWay way)
{
    if (m_phase == Phase::In) return;
    const bool waited = Trying();
    m_phase = Phase::In;
    if (waited && m_ctx.setDeadline) m_ctx.setDeadline(std::chrono::milliseconds(0));
    if (m_ctx.entered) m_ctx.entered(way);
}

void CLoginSequence::OnDeadline()
{
    switch (m_phase) {
    case Phase::Escape:
        if (m_ctx.noise && m_ctx.noise()) return Fail(LoginFailure::Noise);
        m_phase = Phase::Probing;
        if (m_ctx.setDeadline) m_ctx.setDeadline(std::chrono::milliseconds(0));
        if (m_ctx.sendProbe) m_ctx.sendProbe();
        break;
    case Phase::Prompted:
        // The prompts stopped without a login: the start-up window closed, the device runs now.
        if (m_escapes < kEscapeRounds) Escape();
        else Fail(LoginFailure::NoAnswer);
        break;
    default: break;
    }
}

void CLoginSequence::OnProbeDone(bool answered, bool noise)
{
    if (m_phase != Phase::Probing) return;
    if (answered) return OnEntered(LoginWay::AlreadyIn);
    Fail(noise ? LoginFailure::Noise : LoginFailure::NoAnswer);
}

void CLoginSequence::Stop()
{
    if (m_ctx.setDeadline && Trying()) m_ctx.setDeadline(std::chrono::milliseconds(0));
    m_phase = Phase::Off;
}

void CLoginSequence::Fail(LoginFailure why)
{
    m_phase = Phase::Failed;
    m_failure = why;
    if (m_ctx.setDeadline) m_ctx.setDeadline(std::chrono::milliseconds(0));
    if (m_ctx.failed) m_ctx.failed(why);
}
