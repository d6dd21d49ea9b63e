#include "link/DeviceDialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

CDeviceDialog::CDeviceDialog(DeviceDialogContext context)
    : m_ctx(std::move(context)), m_masker(m_ctx.secrets ? LogMasker(*m_ctx.secrets) : LogMasker())
{}

void CDeviceDialog::SetSecrets(const SecretTerms* secrets)
{
    m_ctx.secrets = secrets;
    m_masker = secrets ? LogMasker(*secrets) : LogMasker();
}

void CDeviceDialog::Log(const std::string& text)
{
    if (m_ctx.postLog) m_ctx.postLog(text);
}

std::string CDeviceDialog::SendText() const
{
    return m_ctx.texts ? m_ctx.texts->Text(LinkText::Send) : std::string();
}

void CDeviceDialog::OnReceive(const char* bytes, int count)
{
    if (!bytes || count <= 0) return;
    // The log shows a block up to its first zero byte; the masker reads all of it, as the
    // receive buffer holds it, so that it knows which line a later block continues.
    const std::string echo = m_masker.Feed(std::string_view(bytes, static_cast<std::size_t>(count)));
    if (m_ctx.pendingKind.load() != KIND_NONE) {
        if (m_ctx.postEcho) m_ctx.postEcho(echo);
        else Log(echo);
    }

    // The worker arms its next command under the same lock: a late answer to a command that
    // timed out is matched against that command's kind and cannot complete the next one.
    const Effects fx = m_ctx.received.Locked([&](CReceiveBuffer::Held& rx) {
        const int kind = m_ctx.pendingKind.load();
        rx.Append(count, bytes);
        Effects effects = MatchReply(kind, rx);
        if (effects.done) {
            int expected = kind;
            m_ctx.pendingKind.compare_exchange_strong(expected, KIND_NONE);
        }
        if (effects.setEvent) m_ctx.replyEvent.Set();
        // The device's own prompts, whatever reply is awaited.
        if (rx.Facts().leftSetting) {
            effects.leftSetting = true;
            effects.uiStates.push_back(false);
        } else if (rx.Facts().startPrompt && !m_ctx.loggedIn.load()) {
            m_ctx.pendingKind.store(KIND_LOGIN_WAIT);
            rx.Clear();
            effects.startTimer = true;
        }
        return effects;
    });

    // The time-out text stays in the buffer until the next clear: it is told once per login.
    if (std::find(fx.uiStates.begin(), fx.uiStates.end(), true) != fx.uiStates.end()) m_leftSettingTold = false;
    if (fx.leftSetting && m_ctx.loggedIn.load() && !m_leftSettingTold) {
        m_leftSettingTold = true;
        Log((m_ctx.texts ? m_ctx.texts->Text(LinkText::LeftSettingMode) : std::string()) + "\r\n");
    }
    if (fx.stopTimer && m_ctx.stopLoginTimer) m_ctx.stopLoginTimer();
    for (const CommandJob& job : fx.jobs) m_ctx.jobs.PushJob(job);
    if (m_ctx.postUiState)
        for (const bool on : fx.uiStates) m_ctx.postUiState(on, 0);
    if (fx.entered && m_ctx.entered) m_ctx.entered(*fx.entered);
    if (fx.startTimer) {
        if (m_ctx.answerPrompt) m_ctx.answerPrompt();
        else if (m_ctx.startLoginTimer) m_ctx.startLoginTimer();
    }
}

CDeviceDialog::Effects CDeviceDialog::MatchReply(int kind, CReceiveBuffer::Held& rx) const
{
    // Whole lines only: "OK" inside a value or in the echo of the command ends nothing.
    const ReplyFacts& lines = rx.Facts();
    const JobKind& row = JobKindOf(kind);
    Effects fx;
    auto complete = [&fx](bool setEvent) {
        fx.setEvent = setEvent;
        fx.done = true;
    };
    auto queue = [&fx](int next) {
        if (next != KIND_NONE) fx.jobs.push_back(JobOf(next));
    };

    switch (row.end) {
    case ReplyEnd::None: break;
    case ReplyEnd::Prompt:
        if (lines.enterSetting) {
            fx.stopTimer = true;
            rx.Clear();
            fx.uiStates.push_back(true);
            fx.entered = LoginWay::Prompt;
            complete(false);
        }
        break;
    case ReplyEnd::Login:
        if (lines.enterSetting) {
            fx.uiStates.push_back(true);
            fx.entered = LoginWay::Escape;
            complete(true);
        } else if (lines.error) {
            complete(true);
        }
        break;
    case ReplyEnd::Ok:
    case ReplyEnd::OkOrError:
        if (lines.ok) {
            complete(true);
            queue(row.nextOnOk);
            // The command controls go off at once; the worker ends the login.
            if (row.after == AfterReply::LoggedOut) fx.uiStates.push_back(false);
        } else if (lines.error && row.end == ReplyEnd::OkOrError) {
            complete(true);
            queue(row.nextOnError);
        }
        break;
    case ReplyEnd::Configuration:
        // A configuration ends with the "OK" line after its last line.
        if (lines.okAfterLabel) complete(true);
        break;
    case ReplyEnd::ConfigurationOrError:
        if (lines.startLabel) {
            if (lines.okAfterLabel) complete(true);
        } else if (lines.error) {
            // No configuration came: the worker reports its time-out.
            complete(false);
        }
        break;
    }
    return fx;
}

void CDeviceDialog::OnLogin()
{
    m_ctx.received.ArmReceived(kEscapeSequence);
    if (m_ctx.stopLoginTimer) m_ctx.stopLoginTimer();
    ComSend(kEscapeSequence);
    m_ctx.pendingKind.store(KIND_LOGIN);
}

void CDeviceDialog::OnSetTime()
{
    m_ctx.jobs.PushJob({.kind = KIND_WRITE, .command = ClockCommand(FormatLocalTime())});
}

void CDeviceDialog::ComSend(const std::string& text)
{
    m_ctx.port.Write(text.data(), static_cast<int>(text.size()));
    const std::string shown = m_ctx.secrets ? MaskCommand(text, *m_ctx.secrets) : text;
    Log(SendText() + ":" + shown + "\r\n");
}

std::string FormatLocalTime(const std::tm& time)
{
    char text[64];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d,%02d:%02d:%02d", time.tm_year + 1900, time.tm_mon + 1,
                  time.tm_mday, time.tm_hour, time.tm_min, time.tm_sec);
    return text;
}

std::string FormatLocalTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return FormatLocalTime(local);
}

std::optional<std::string> NetModeText(const char* data, std::size_t length)
{
    constexpr std::string_view kMark = "+FINDNETMODE:";
    if (!data || length > 100) return std::nullopt;
    const std::string_view text(data, length);
    const std::size_t mark = text.find(kMark);
    if (mark == std::string_view::npos) return std::nullopt;
    const std::size_t start = mark + kMark.size();
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string_view::npos) return std::nullopt;
    return std::string(text.substr(start, std::min<std::size_t>(end - start, 39)));
}
