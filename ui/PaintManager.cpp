/*
 * Keeps a form's control tree and an index of its controls by name, and passes notifications to a
 * single notifier. The index holds plain pointers, so a control must be unregistered before it
 * dies. The resource folder is shared by all forms.
 */
#include "ui/PaintManager.h"

#include <cstdio>

namespace {

std::string& ResourcePath()
{
    static std::string path;
    return path;
}

}  // namespace

CPaintManagerUI::~CPaintManagerUI()
{
    // The tree unregisters itself as it goes, so the registry must still be whole.
    m_root.reset();
}

bool CPaintManagerUI::AttachDialog(CControlUI* root)
{
    if (!root || root->GetParent()) return false;
    // Attaching the current root again must stop here: the reset below would delete it and then
    // adopt the dead pointer.
    if (root == m_root.get()) return true;
    m_root.reset();
    m_root.reset(root);
    root->SetManagerInternal(this);
    return true;
}

CControlUI* CPaintManagerUI::FindControl(const std::string& name) const
{
    auto it = m_names.find(name);
    return it == m_names.end() ? nullptr : it->second;
}

void CPaintManagerUI::SendNotify(CControlUI* sender, const char* type, const std::string& item)
{
    if (!m_notifier) return;
    TNotifyUI msg;
    msg.sType = type ? type : "";
    msg.pSender = sender;
    msg.sItem = item;
    m_notifier->Notify(msg);
}

void CPaintManagerUI::SetResourcePath(const std::string& path)
{
    std::string& stored = ResourcePath();
    stored = path;
    // "skin" becomes "skin/"; an empty path stays empty, since a lone '/' would mean the file
    // system's root.
    if (!stored.empty() && stored.back() != '/') stored += '/';
}

const std::string& CPaintManagerUI::GetResourcePath()
{
    return ResourcePath();
}

void CPaintManagerUI::RegisterControl(CControlUI* control)
{
    if (!control || control->GetName().empty()) return;
    auto [it, inserted] = m_names.emplace(control->GetName(), control);
    if (!inserted && it->second != control)
        std::fprintf(stderr, "skin: duplicate control name \"%s\", the first one is used\n",
                     control->GetName().c_str());
}

void CPaintManagerUI::UnregisterControl(CControlUI* control)
{
    if (!control) return;
    auto it = m_names.find(control->GetName());
    // A duplicate that lost to the first control must not remove that control's entry. The lookup
    // uses the current name, so unregister before renaming.
    if (it != m_names.end() && it->second == control) m_names.erase(it);
}
