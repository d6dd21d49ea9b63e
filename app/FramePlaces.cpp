// What the window remembers between runs (config.ini, section "Set"): its place and size, and the
// port, baud rate and format last opened.
#include "app/Frame.h"

#include <cstdio>

#include "app/PortMemory.h"
#include "app/WindowPlacement.h"
#include "app/settings/Profile.h"
#include "app/settings/Settings.h"
#include "link/PortList.h"
#include "ui/WindowHost.h"

namespace {

constexpr const char* kGeometryKey = "WindowGeometry";
constexpr const char* kMaximizedKey = "WindowMaximized";
constexpr const char* kPortKey = "Port";
constexpr const char* kBaudKey = "BaudRate";
constexpr const char* kFormatKey = "Format";

std::string Stored(const char* key)
{
    return ProfileReadString("Set", key, "", 260, GetSettingsPath());
}

void Store(const char* key, const std::string& value)
{
    if (!StoreSetting("Set", key, value))
        std::fprintf(stderr, "dtu-config: could not write %s\n", GetSettingsPath().c_str());
}

// Selects the item with this text; false when there is none.
bool SelectText(CComboUI* combo, const std::string& text)
{
    if (!combo || text.empty()) return false;
    for (int i = 0; i < combo->GetCount(); ++i) {
        if (combo->GetItemAt(i)->GetText() == text) {
            combo->SelectItem(i);
            return true;
        }
    }
    return false;
}

}  // namespace

void CK7T40FrameWnd::PlaceWindow()
{
    IWindowHost* host = GetHost();
    if (!IsWindow() || !host) return;
    const RECT now = GetWindowRect();
    const std::optional<RECT> stored = m_remembersChoices ? ParseGeometry(Stored(kGeometryKey)) : std::nullopt;
    RECT area = host->GetWorkArea();
    RECT wanted = CentreInWorkArea(now.Width(), now.Height(), area);
    if (stored) {
        // The screen it was on; it may be gone, or smaller now.
        area = host->GetWorkAreaAt(POINT{(stored->left + stored->right) / 2, (stored->top + stored->bottom) / 2});
        wanted = FitToWorkArea(*stored, area);
    }
    MoveWindow(wanted.left, wanted.top, wanted.Width(), wanted.Height());
    // A window that cannot be as small as the area keeps its caption on the screen.
    const RECT placed = MoveIntoWorkArea(GetWindowRect(), area);
    MoveWindow(placed.left, placed.top, placed.Width(), placed.Height());
    if (m_remembersChoices && Stored(kMaximizedKey) == "1") PostMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
}

void CK7T40FrameWnd::SaveWindowPlacement()
{
    IWindowHost* host = GetHost();
    if (!m_remembersChoices || !IsWindow() || !host) return;
    Store(kGeometryKey, FormatGeometry(host->GetNormalRect(this)));
    Store(kMaximizedKey, IsZoomed() ? "1" : "0");
}

void CK7T40FrameWnd::RestoreConnectionChoice()
{
    if (!m_remembersChoices) return;
    // A port that is gone leaves the first one chosen, without a word.
    const int port = FindRememberedPort(ListedPorts(), Stored(kPortKey));
    auto* ports = dynamic_cast<CComboUI*>(m_pm.FindControl("SerialPort"));
    if (ports && port >= 0 && port < ports->GetCount()) ports->SelectItem(port);
    SelectText(dynamic_cast<CComboUI*>(m_pm.FindControl("BaudRate1")), Stored(kBaudKey));
    SelectText(dynamic_cast<CComboUI*>(m_pm.FindControl("Checkcode")), Stored(kFormatKey));
}

void CK7T40FrameWnd::RememberConnectionChoice(int portNumber)
{
    if (!m_remembersChoices) return;
    const std::vector<PortInfo> ports = ListedPorts();
    if (portNumber >= 1 && portNumber <= static_cast<int>(ports.size()))
        Store(kPortKey, RememberedPortName(ports[static_cast<std::size_t>(portNumber - 1)]));
    if (CControlUI* baud = m_pm.FindControl("BaudRate1")) Store(kBaudKey, baud->GetText());
    if (CControlUI* format = m_pm.FindControl("Checkcode")) Store(kFormatKey, format->GetText());
}
