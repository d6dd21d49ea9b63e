// Opening and closing the link from the form, and a device that goes away.
#include "app/Frame.h"

#include <cstdlib>

#include "app/OpenFailureText.h"
#include "app/settings/Settings.h"

void CK7T40FrameWnd::ClosePort(WriteRunEnd why)
{
    // The writes still queued are named as not sent; the one in flight ends below.
    m_writeRun->Cut(why);
    // Closing drains what was written: the device gets its logout before the line goes.
    LeaveSettingMode(0);
    StopLoginHint();
    m_port.Close();
    if (CControlUI* open = m_pm.FindControl("Open")) open->SetText(GetLangText("OnStartCom", "Open"));
    AppendLog(GetLangText("OnStartCom", "CloseNotice", "\r\n"));
    m_jobs.ClearJobs();
    // No answer can come any more: the job in flight ends now, not at its time-out.
    if (m_worker) m_worker->AbortJob();
    KillTimer(TIMER_LOGIN_KEY);
    m_login->Stop();
    m_loginProbe = 0;
    m_loggedIn = false;
    m_loggedInShared = false;
    ForgetConfiguration();
    PostMessage(UM_UI_STATE, 0, UI_GROUP_PORT);
    if (m_portsChangedWhileOpen) PostMessage(UM_PORTS_CHANGED);
}

void CK7T40FrameWnd::OnStartCom()
{
    CControlUI* checkcode = m_pm.FindControl("Checkcode");
    CControlUI* baudRate = m_pm.FindControl("BaudRate1");
    CControlUI* serialPort = m_pm.FindControl("SerialPort");
    CControlUI* open = m_pm.FindControl("Open");

    if (m_port.IsOpen()) {
        if (MayDiscardEdits()) ClosePort();
        return;
    }

    if (!serialPort) return;
    // The device is read into the form from now on: edits of a file opened before would go.
    if (m_openedFile) {
        if (!MayDiscardEdits()) return;
        m_openedFile.reset();
    }
    const std::string portText = serialPort->GetText();
    const int portNumber = portText.size() > 3 ? std::atoi(portText.c_str() + 3) : 0;

    if (!baudRate) return;
    m_pendingKind = KIND_LOGIN_WAIT;
    const int baud = std::atoi(baudRate->GetText().c_str());

    if (!checkcode) return;
    // A missing part of the check code reads as the usual 8N1.
    const std::string code = checkcode->GetText();
    int dataBits = 8;
    char parity = 'N';
    int stopBits = 1;
    if (!code.empty()) dataBits = code[0] - '0';
    if (code.size() > 1) parity = code[1];
    if (code.size() > 2) stopBits = code[2] - '0';

    m_timeoutMultiplier = baud > 0 ? std::max(1, 9600 / baud) : 1;

    m_port.Open(this, portNumber, baud, parity, dataBits, stopBits, EV_RXCHAR | EV_CTS);
    if (m_port.IsOpen() && !m_port.StartReader()) {
        // Nothing would ever be received: say so and close again.
        m_port.Close();
        AppendLog(GetLangText("OnStartCom", "OpenError", "\r\n"));
        AppendLog(GetLangText("OnStartCom", "ReaderError", "\r\n"));
        return;
    }
    if (m_port.IsOpen()) {
        // Another port may hold another device: nothing is written before it was read.
        ForgetConfiguration();
        AppendLog(GetLangText("OnStartCom", "OpenNotice", "\r\n"));
        RememberConnectionChoice(portNumber);
        if (open) open->SetText(GetLangText("OnStartCom", "Close"));
        if (m_openLogin == OpenLogin::Key) {
            SetTimer(TIMER_LOGIN_KEY, 100);
            StartLoginHint();
        } else if (m_openLogin == OpenLogin::Auto) {
            m_login->Start(CharacterTime(baud, code));
        }
        PostMessage(UM_UI_STATE, 1, UI_GROUP_PORT_OPENED);
    } else {
        AppendLog(GetLangText("OnStartCom", "OpenError", "\r\n"));
        if (const std::string why = ExplainOpenFailure(portNumber); !why.empty()) AppendLog(why + "\r\n");
    }
}

void CK7T40FrameWnd::OnPortLost()
{
    // The device went away under an open port: say so once and close as the button does.
    if (!m_port.IsOpen()) return;
    AppendLog(GetLangText("OnStartCom", "DeviceLost", "\r\n"));
    m_loggedIn = false;  // nobody left to log out
    ClosePort(WriteRunEnd::DeviceLost);
}
