#include "link/DeviceDialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {
constexpr std::string_view kEnterSetting = "enter setting!";
constexpr std::string_view kSettingTimeout = "Seting Timeout and quit";
constexpr std::string_view kStartPrompt = "'s' key";
constexpr std::string_view kOkLine = "OK";
constexpr std::string_view kErrorLine = "ERROR\r\n";
constexpr std::string_view kStartLabel = "Access Point Name:";
constexpr std::string_view kCdmaLabel = "Whether module using CDMA mode:";
constexpr const char* kShowCommand = "\r\nAT+SHOW\r\n";
constexpr const char* kSignalCommand = "At+CSQ\r\n";
} // namespace

CDeviceDialog::CDeviceDialog(DeviceDialogContext context)
    : m_ctx(std::move(context)), m_masker(m_ctx.secrets ? LogMasker(*m_ctx.secrets) : LogMasker())
{
}

void CDeviceDialog::SetSecrets(const SecretTerms* secrets)
{
    m_ctx.secrets = secrets;
    m_masker = secrets ? LogMasker(*secrets) : LogMasker();
}

void CDeviceDialog::Log(const std::string& text)
{
    if (m_ctx.postLog)
        m_ctx.postLog(text);
}

std::string CDeviceDialog::SendText() const
{
    return m_ctx.texts ? m_ctx.texts->Text(LinkText::Send) : std::string();
}

void CDeviceDialog::OnReceive(const char* bytes, int count)
{
    if (!bytes || count <= 0)
        return;
    // The log shows a block up to its first zero byte; the masker reads all of it, as the
    // receive buffer holds it, so that it knows which line a later block continues.
    const std::string echo = m_masker.Feed(std::string_view(bytes, static_cast<std::size_t>(count)));
    if (m_ctx.pendingKind.load() != KIND_NONE)
        Log(echo);

    m_ctx.received.AppendReceived(count, bytes);
    MatchReply(m_ctx.pendingKind.load());

    // The device's own prompts, whatever reply is awaited.
    if (m_ctx.received.Contains(kSettingTimeout)) {
        if (m_ctx.postUiState)
            m_ctx.postUiState(false, 0);
    } else if (m_ctx.received.Contains(kStartPrompt) && !m_ctx.loggedIn.load()) {
        m_ctx.pendingKind.store(KIND_LOGIN_WAIT);
        if (m_ctx.startLoginTimer)
            m_ctx.startLoginTimer();
        m_ctx.received.ClearReceived();
    }
}

void CDeviceDialog::MatchReply(int kind)
{
    CReceiveBuffer& rx = m_ctx.received;
    auto has = [&rx](std::string_view text) { return rx.Contains(text); };
    auto hasStartLabel = [&] { return has(kStartLabel) || has(kCdmaLabel); };
    CManualResetEvent& event = m_ctx.replyEvent;

    switch (kind) {
    case KIND_LOGIN_WAIT:
        if (has(kEnterSetting)) {
            if (m_ctx.stopLoginTimer)
                m_ctx.stopLoginTimer();
            rx.ClearReceived();
            if (m_ctx.postUiState)
                m_ctx.postUiState(true, 0);
            Done();
        }
        break;
    case KIND_READ_CONFIG:
        if (hasStartLabel() && has(kOkLine)) {
            event.Set();
            Done();
        }
        break;
    case KIND_WRITE:
    case KIND_VERSION:
    case KIND_SIM:
    case KIND_RAW:
        if (has(kOkLine) || has(kErrorLine)) {
            event.Set();
            Done();
        }
        break;
    case KIND_LOGIN:
        if (has(kEnterSetting)) {
            Done();
            if (m_ctx.postUiState)
                m_ctx.postUiState(true, 0);
            event.Set();
        } else if (has(kErrorLine)) {
            event.Set();
            Done();
        }
        break;
    case KIND_FACTORY:
        if (has(kOkLine)) {
            event.Set();
            m_ctx.jobs.PushJob({KIND_READ_CONFIG, kShowCommand, "", ""});
            Done();
        } else if (has(kErrorLine)) {
            event.Set();
            Done();
        }
        break;
    case KIND_READ_FOR_SAVE:
    case KIND_READ_FOR_LOAD:
        if (hasStartLabel()) {
            if (has(kOkLine)) {
                event.Set();
                Done();
            }
        } else if (has(kErrorLine)) {
            // No configuration came: the worker reports its time-out.
            Done();
        }
        break;
    case KIND_QUIT:
        if (has(kOkLine)) {
            event.Set();
            if (m_ctx.postUiState)
                m_ctx.postUiState(false, 0);
            Done();
        }
        break;
    case KIND_NET_MODE:
        if (has(kOkLine)) {
            event.Set();
            Done();
        }
        break;
    case KIND_SIGNAL:
        if (has(kOkLine)) {
            Done();
            event.Set();
        } else if (has(kErrorLine)) {
            event.Set();
            m_ctx.jobs.PushJob({KIND_SIGNAL_RETRY, kSignalCommand, "", ""});
            Done();
        }
        break;
    case KIND_SIGNAL_RETRY:
    case KIND_READ_LOG:
        if (has(kOkLine)) {
            Done();
            event.Set();
        } else if (has(kErrorLine)) {
            event.Set();
            Done();
        }
        break;
    default:
        break;
    }
}

void CDeviceDialog::OnLogin()
{
    m_ctx.received.ClearReceived();
    if (m_ctx.stopLoginTimer)
        m_ctx.stopLoginTimer();
    ComSend("+++");
    m_ctx.pendingKind.store(KIND_LOGIN);
}

void CDeviceDialog::OnSetTime()
{
    m_ctx.jobs.PushJob({KIND_WRITE, ClockCommand(FormatLocalTime()), "", ""});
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
    std::snprintf(text, sizeof text, "%04d/%02d/%02d,%02d:%02d:%02d", time.tm_year + 1900,
                  time.tm_mon + 1, time.tm_mday, time.tm_hour, time.tm_min, time.tm_sec);
    return text;
}

std::string FormatLocalTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return FormatLocalTime(local);
}

std::string ClockCommand(const std::string& timeText)
{
    return "AT+EXCCLK=\"" + timeText + "\",5\r\n";
}

std::optional<std::string> NetModeText(const char* data, std::size_t length)
{
    constexpr std::string_view kMark = "+FINDNETMODE:";
    if (!data || length > 100)
        return std::nullopt;
    const std::string_view text(data, length);
    const std::size_t mark = text.find(kMark);
    if (mark == std::string_view::npos)
        return std::nullopt;
    const std::size_t start = mark + kMark.size();
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string_view::npos)
        return std::nullopt;
    return std::string(text.substr(start, std::min<std::size_t>(end - start, 39)));
}
