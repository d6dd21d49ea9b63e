// The main thread's side of the device console: each received block, the login, and the small
// commands handled here (clock, network mode).
#pragma once

#include "link/CommandJob.h"
#include "link/DeviceCommands.h"
#include "link/JobQueue.h"
#include "link/LinkCallbacks.h"
#include "link/LinkTexts.h"
#include "link/LogMask.h"
#include "link/LoginSequence.h"
#include "link/ManualResetEvent.h"
#include "link/ReceiveBuffer.h"
#include "link/SerialLink.h"

#include <atomic>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CPaintManagerUI;

struct DeviceDialogContext {
    CReceiveBuffer& received;
    std::atomic<int>& pendingKind;
    CManualResetEvent& replyEvent;
    CJobQueue& jobs;
    ISerialLink& port;
    const std::atomic<bool>& loggedIn;
    PostLogFn postLog{};
    // Posts (never sends) UM_UI_STATE with the flag and the group.
    std::function<void(bool on, long group)> postUiState{};
    // Login key timer (id 101, every 100 ms) on the main thread.
    std::function<void()> startLoginTimer{};
    std::function<void()> stopLoginTimer{};
    // Null: texts are empty.
    const ILinkTexts* texts = nullptr;
    // Null: the log shows everything as sent and received. Read when the dialog is made and by
    // SetSecrets.
    const SecretTerms* secrets = nullptr;
    // The device's bytes for the log; empty: postLog.
    PostLogFn postEcho{};
    // The start-up prompt arrived while logged out; empty: the login key timer starts.
    std::function<void()> answerPrompt{};
    // The device entered its setting mode: at its prompt, or on the escape.
    std::function<void(LoginWay)> entered{};
};

class CDeviceDialog {
public:
    explicit CDeviceDialog(DeviceDialogContext context);

    // Main thread: one block from the port (UM_COMM_RXDATA).
    void OnReceive(const char* bytes, int count);
    // The "Login" button: the escape sequence, outside the queue.
    void OnLogin();
    // The "SetTime" button: queues the clock command.
    void OnSetTime();
    // Writes the text to the port at once and logs it with a line end.
    void ComSend(const std::string& text);

    // The secret terms changed (the table was rebuilt).
    void SetSecrets(const SecretTerms* secrets);

private:
    // What a received block calls for. The buffer, the event and the pending kind change
    // under the receive lock; the calls out to the owner follow once it is released.
    struct Effects {
        bool setEvent = false;
        bool done = false;  // the awaited reply is complete
        bool stopTimer = false;
        bool startTimer = false;
        bool leftSetting = false;  // the device ended its setting mode by itself
        std::optional<LoginWay> entered;
        std::vector<bool> uiStates;    // UM_UI_STATE (on/off, group 0), in order
        std::vector<CommandJob> jobs;  // to queue
    };
    Effects MatchReply(int kind, CReceiveBuffer::Held& rx) const;
    void Log(const std::string& text);
    std::string SendText() const;

    DeviceDialogContext m_ctx;
    LogMasker m_masker;
    bool m_leftSettingTold = false;  // the device's idle time-out is in the log
};

// "%04d/%02d/%02d,%02d:%02d:%02d" of the given time, or of the local time now.
std::string FormatLocalTime(const std::tm& time);
std::string FormatLocalTime();

// The text to show in "FINDNETMODE" for the reply in the buffer: what stands between
// "+FINDNETMODE:" and the next CR LF, at most 39 characters. Nothing when the buffer holds more
// than 100 bytes or either mark is missing.
std::optional<std::string> NetModeText(const char* data, std::size_t length);
// Main thread: sets "FINDNETMODE" from the receive buffer, when the form has that control.
void ShowNetMode(CPaintManagerUI& form, const CReceiveBuffer& received);
