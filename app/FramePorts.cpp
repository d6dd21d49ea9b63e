// The port list, and ports that come and go while the program runs.
#include "app/Frame.h"

#include <cstdlib>

#include "app/settings/Settings.h"
#include "link/PortList.h"

namespace {

// The items' own words in the window's language (English where the language file lacks them).
PortWords LangPortWords()
{
    PortWords words;
    if (std::string text = GetLangText("OnStartCom", "PortSerial"); !text.empty()) words.serial = std::move(text);
    if (std::string text = GetLangText("OnStartCom", "PseudoTerminal"); !text.empty())
        words.pseudoTerminal = std::move(text);
    return words;
}

}  // namespace

bool CK7T40FrameWnd::EnumSerialPorts()
{
    const PortWords words = LangPortWords();
    const std::vector<std::string> ports = m_machinePorts ? ListSerialPorts(words) : ListExtraPorts(words);
    if (ports.empty()) return false;
    auto* list = dynamic_cast<CComboUI*>(m_pm.FindControl("SerialPort"));
    if (!list) return false;
    list->RemoveAll();
    for (const std::string& port : ports) {
        auto* item = new CListLabelElementUI;
        item->SetText(port);
        list->Add(item);
    }
    return true;
}

void CK7T40FrameWnd::WatchPorts(std::unique_ptr<IPortEventSource> source)
{
    m_portWatch.Start(std::move(source), [this] { PostMessage(UM_PORTS_CHANGED); });
}

LRESULT CK7T40FrameWnd::OnPortsChanged()
{
    auto* list = dynamic_cast<CComboUI*>(m_pm.FindControl("SerialPort"));
    if (!list) return 0;
    // The list is locked while the port is open: renumbering it under the open port would
    // leave the open one unnamed.
    if (m_port.IsOpen()) {
        m_portsChangedWhileOpen = true;
        return 1;
    }
    m_portsChangedWhileOpen = false;

    const std::string chosenText = list->GetText();
    const std::string chosen = chosenText.size() > 3 ? PortPathForNumber(std::atoi(chosenText.c_str() + 3)) : "";
    if (!EnumSerialPorts()) {
        // The last port went away.
        list->RemoveAll();
        return 1;
    }
    int keep = 0;
    for (int i = 0; i < list->GetCount(); ++i)
        if (!chosen.empty() && PortPathForNumber(i + 1) == chosen) keep = i;
    list->SelectItem(keep);
    return 1;
}
