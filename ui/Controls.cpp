/*
 * Holds the state of a tree of controls and reports on it in two ways: state changes go through
 * Changed to the manager's observer, and user actions go through RaiseNotify to the manager's
 * SendNotify. Both do nothing while a control has no manager, so a tree can be filled first and
 * attached later. Containers own their children and hand them their parent and manager when they
 * are added. The User* calls drop the action unless the control is enabled and it and its
 * ancestors are shown.
 */
#include "ui/Controls.h"
#include "ui/PaintManager.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <functional>

namespace {

// The match is exact: "True", "yes" and an empty value all read as false.
bool ParseBool(const std::string& value)
{
    return value == "true" || value == "1";
}

// Takes the integer at the front and ignores what follows, so " 12px" gives 12. "px", "+5" and a
// number too large for int fail and leave out untouched.
bool ParseInt(const std::string& value, int& out)
{
    const char* first = value.data();
    const char* last = first + value.size();
    while (first != last && *first == ' ') ++first;
    int parsed = 0;
    auto [ptr, ec] = std::from_chars(first, last, parsed);
    if (ec != std::errc() || ptr == first) return false;
    out = parsed;
    return true;
}

// Walks a tree depth first; the visitor returns false to stop.
bool Walk(CControlUI* control, const std::function<bool(CControlUI*)>& visit)
{
    // The parent is visited before its children, and a single false is passed up through each
    // level, ending the whole walk.
    if (!visit(control)) return false;
    if (CContainerUI* container = control->AsContainer()) {
        for (int i = 0; i < container->GetCount(); ++i)
            if (!Walk(container->GetItemAt(i), visit)) return false;
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------- CControlUI

CControlUI::~CControlUI()
{
    // The derived part is already destroyed here, so virtual calls made by the observer on this
    // pointer reach CControlUI's own versions.
    if (m_manager) {
        if (IControlObserver* observer = m_manager->GetObserver()) observer->OnControlDestroyed(this);
        m_manager->UnregisterControl(this);
    }
}

// The manager is told to forget the control while it still has the old name and to take it again
// once it has the new one. Changing m_name first would make UnregisterControl see a name the
// control was not registered with.
void CControlUI::SetName(const std::string& name)
{
    if (name == m_name) return;
    if (m_manager) m_manager->UnregisterControl(this);
    m_name = name;
    if (m_manager) m_manager->RegisterControl(this);
    Changed(ControlChange::Attribute);
}

void CControlUI::SetText(const std::string& text)
{
    if (text == m_text) return;
    m_text = text;
    Changed(ControlChange::Text);
}

// One hidden ancestor is enough for false: a shown label on a hidden tab page is not visible.
bool CControlUI::IsVisible() const
{
    for (const CControlUI* c = this; c; c = c->m_parent)
        if (!c->m_visible) return false;
    return true;
}

// Only this control is reported. Its children may stop or start being visible with it, but their
// own flags stay as they are and no change is sent for them.
void CControlUI::SetVisible(bool visible)
{
    if (visible == m_visible) return;
    m_visible = visible;
    Changed(ControlChange::Visible);
}

void CControlUI::SetEnabled(bool enabled)
{
    if (enabled == m_enabled) return;
    m_enabled = enabled;
    Changed(ControlChange::Enabled);
}

// The width is stored as given; "minwidth" and "maxwidth" bound only what comes through
// UserResize.
void CControlUI::SetFixedWidth(int width)
{
    if (width == m_fixedWidth) return;
    m_fixedWidth = width;
    Changed(ControlChange::Size);
}

void CControlUI::SetFixedHeight(int height)
{
    if (height == m_fixedHeight) return;
    m_fixedHeight = height;
    Changed(ControlChange::Size);
}

void CControlUI::SetBkImage(const std::string& image)
{
    if (image == m_bkImage) return;
    m_bkImage = image;
    Changed(ControlChange::BkImage);
}

// The raw string is stored before it is interpreted. A "width" of "abc" is therefore returned by
// GetAttribute although the fixed width stays as it was, and a later SetFixedWidth does not update
// the stored string.
void CControlUI::SetAttribute(const std::string& name, const std::string& value)
{
    m_attributes[name] = value;
    int number = 0;
    if (name == "name") SetName(value);
    else if (name == "text") SetText(value);
    else if (name == "width") {
        if (ParseInt(value, number)) SetFixedWidth(number);
    } else if (name == "height") {
        if (ParseInt(value, number)) SetFixedHeight(number);
    } else if (name == "visible") SetVisible(ParseBool(value));
    else if (name == "enabled") SetEnabled(ParseBool(value));
    else if (name == "bkimage") SetBkImage(value);
    else Changed(ControlChange::Attribute);
}

std::string CControlUI::GetAttribute(const std::string& name) const
{
    auto it = m_attributes.find(name);
    return it == m_attributes.end() ? std::string() : it->second;
}

void CControlUI::UserClick()
{
    if (AcceptsUserInput()) RaiseNotify("click");
}

// The width follows each step of the drag, but "resized" is raised only by the last call, even if
// clamping left the width unchanged.
void CControlUI::UserResize(int width, bool finished)
{
    if (!AcceptsUserInput()) return;
    SetFixedWidth(ClampWidth(width));
    if (finished) RaiseNotify("resized");
}

// A bound counts only if the whole attribute is a number above 0, so "120px" is ignored here,
// unlike in ParseInt.
int CControlUI::ClampWidth(int width) const
{
    auto bound = [this](const char* name, int fallback) {
        const std::string text = GetAttribute(name);
        int value = 0;
        const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        return ec == std::errc() && ptr == text.data() + text.size() && value > 0 ? value : fallback;
    };
    const int low = bound("minwidth", 1);
    // std::clamp needs low <= high. With "minwidth" 200 and "maxwidth" 150, high becomes 200 and
    // the result is 200: the minimum wins.
    const int high = std::max(low, bound("maxwidth", 1 << 20));
    return std::clamp(width, low, high);
}

void CControlUI::UserSetFocus()
{
    if (AcceptsUserInput()) RaiseNotify("setfocus");
}

void CControlUI::UserKillFocus()
{
    if (AcceptsUserInput()) RaiseNotify("killfocus");
}

// Leaves the old manager before joining the new one; null only detaches.
void CControlUI::SetManagerInternal(CPaintManagerUI* manager)
{
    if (manager == m_manager) return;
    if (m_manager) m_manager->UnregisterControl(this);
    m_manager = manager;
    if (m_manager) m_manager->RegisterControl(this);
}

// Callers store the new state first, because the observer may read it from the control during this
// call. Without a manager the change is not queued, so an observer that comes later has to read
// the current state.
void CControlUI::Changed(ControlChange what)
{
    if (!m_manager) return;
    if (IControlObserver* observer = m_manager->GetObserver()) observer->OnControlChanged(this, what);
}

void CControlUI::RaiseNotify(const char* type, const std::string& item)
{
    if (m_manager) m_manager->SendNotify(this, type, item);
}

void CControlUI::SetMenu(std::vector<MenuItemUI> items)
{
    m_menu = std::move(items);
    Changed(ControlChange::Attribute);
}

void CControlUI::UserMenuSelect(const std::string& id)
{
    if (!AcceptsUserInput()) return;
    for (const MenuItemUI& item : m_menu) {
        if (item.id == id) {
            // Returning at once matters: a handler that calls SetMenu replaces the vector this
            // loop walks. It also means an id held twice is raised once.
            RaiseNotify("menuselect", id);
            return;
        }
    }
}

// ---------------------------------------------------------------- CContainerUI

CContainerUI::~CContainerUI()
{
    // Children go first, each telling the observer, while this container is still whole.
    m_items.clear();
}

// Null for an index outside the list, which CComboUI::GetText relies on when its selection is -1.
CControlUI* CContainerUI::GetItemAt(int index) const
{
    if (index < 0 || index >= GetCount()) return nullptr;
    return m_items[static_cast<std::size_t>(index)].get();
}

// On true the container owns the control; on false ownership stays with the caller.
bool CContainerUI::Add(CControlUI* control)
{
    // A control that already has a parent belongs to it; taking it twice would free it twice.
    if (!control || control->GetParent() || control == this) return false;
    m_items.emplace_back(control);
    // The parent is set before the manager, so the control already has its place in the tree when
    // it is registered.
    control->SetParentInternal(this);
    control->SetManagerInternal(m_manager);
    Changed(ControlChange::Children);
    return true;
}

bool CContainerUI::RemoveAt(int index)
{
    if (index < 0 || index >= GetCount()) return false;
    // Out of the list first, as RemoveAll does.
    std::unique_ptr<CControlUI> item = std::move(m_items[static_cast<std::size_t>(index)]);
    m_items.erase(m_items.begin() + index);
    // Freed before the Children report: the observer first hears of each destroyed control,
    // children ahead of their parent, and then finds the shorter list.
    item.reset();
    Changed(ControlChange::Children);
    return true;
}

void CContainerUI::RemoveAll()
{
    if (m_items.empty()) return;
    // Move the children out first: a destructor that reaches back into this container
    // finds it empty rather than half cleared.
    std::vector<std::unique_ptr<CControlUI>> items;
    items.swap(m_items);
    items.clear();
    Changed(ControlChange::Children);
}

// This container registers before its children. The early return in the base call does not stop
// the loop, so children are brought to the same manager even when the container already had it.
void CContainerUI::SetManagerInternal(CPaintManagerUI* manager)
{
    CControlUI::SetManagerInternal(manager);
    for (auto& item : m_items) item->SetManagerInternal(manager);
}

// ---------------------------------------------------------------- COptionUI

void COptionUI::SetAttribute(const std::string& name, const std::string& value)
{
    if (name == "group") m_group = value;
    if (name == "selected") {
        CControlUI::SetAttribute(name, value);
        // The base call has stored the string and reported an Attribute change; this sets the
        // actual check mark, which reports Selection if it differs.
        Selected(ParseBool(value));
        return;
    }
    CControlUI::SetAttribute(name, value);
}

// Checking first unchecks the rest of the group, so the observer hears of those before this one.
// The nested Selected(false) skips the walk, which ends the recursion. An option not yet added to
// a tree finds no others to uncheck.
void COptionUI::Selected(bool selected)
{
    if (selected && !m_group.empty()) {
        // The group spans the whole tree this option lives in, pages included.
        CControlUI* top = this;
        while (top->GetParent()) top = top->GetParent();
        Walk(top, [this](CControlUI* c) {
            auto* other = dynamic_cast<COptionUI*>(c);
            if (other && other != this && other->m_group == m_group) other->Selected(false);
            return true;
        });
    }
    if (selected == m_selected) return;
    m_selected = selected;
    Changed(ControlChange::Selection);
}

// Raises "selectchanged" in place of "click", also when the option was already checked.
void COptionUI::UserClick()
{
    if (!AcceptsUserInput()) return;
    Selected(true);
    RaiseNotify("selectchanged");
}

// ---------------------------------------------------------------- CEditUI

void CEditUI::UserEdit(const std::string& text)
{
    // A disabled field cannot be typed into.
    if (!AcceptsUserInput()) return;
    SetText(text);
}

// ---------------------------------------------------------------- CProgressUI

void CProgressUI::SetMaxValue(int max)
{
    SetProgress(m_value, max);
}

void CProgressUI::SetValue(int value)
{
    SetProgress(value, m_max);
}

// The maximum is settled first because the value is clamped to it: SetProgress(150, 100) stores
// 100, and a maximum of 0 becomes 1. Lowering the maximum to 50 cuts a value of 80 to 50, and
// raising it again does not bring 80 back.
void CProgressUI::SetProgress(int value, int max)
{
    max = std::max(1, max);
    value = std::clamp(value, 0, max);
    if (max == m_max && value == m_value) return;
    m_max = max;
    m_value = value;
    Changed(ControlChange::Value);
}

// Order matters for "max" and "value": with the default maximum of 100, a value of 300 set before
// a maximum of 500 stays at 100.
void CProgressUI::SetAttribute(const std::string& name, const std::string& value)
{
    if (name == "max" || name == "value") {
        char* end = nullptr;
        const long number = std::strtol(value.c_str(), &end, 10);
        // The whole text must be a number in range, so "50%", "-5" and "" change nothing. The
        // upper limit also keeps the cast to int exact.
        if (end != value.c_str() && *end == '\0' && number >= 0 && number <= 1000000000) {
            if (name == "max") SetMaxValue(static_cast<int>(number));
            else SetValue(static_cast<int>(number));
        }
        return;
    }
    CControlUI::SetAttribute(name, value);
}

// ---------------------------------------------------------------- CComboUI

std::string CComboUI::GetText() const
{
    CControlUI* item = GetItemAt(m_curSel);
    return item ? item->GetText() : std::string();
}

// The new index is in place before the observer and the "itemselect" handler run, so both read the
// new text. Selecting the current item again returns true and reports nothing.
bool CComboUI::SelectItem(int index, bool takeFocus, bool triggerEvent)
{
    (void)takeFocus;
    if (index < -1 || index >= GetCount()) return false;
    if (index == m_curSel) return true;
    m_curSel = index;
    Changed(ControlChange::Selection);
    if (triggerEvent) RaiseNotify("itemselect");
    return true;
}

void CComboUI::SetAttribute(const std::string& name, const std::string& value)
{
    CContainerUI::SetAttribute(name, value);
    int index = 0;
    // An index beyond the items added so far is refused, so the items have to come first.
    if (name == "selectedid" && ParseInt(value, index)) SelectItem(index, false, false);
}

bool CComboUI::Add(CControlUI* control)
{
    if (!CContainerUI::Add(control)) return false;
    Changed(ControlChange::Items);
    return true;
}

bool CComboUI::RemoveAt(int index)
{
    if (index < 0 || index >= GetCount()) return false;
    // The index is corrected before the item goes, so it fits the shortened list when the removal
    // is reported. With item 3 selected, removing item 1 makes it 2, removing item 3 makes it -1
    // and removing item 5 leaves it alone.
    const int selected = m_curSel;
    if (index == selected) m_curSel = -1;
    else if (index < selected) --m_curSel;
    CContainerUI::RemoveAt(index);
    Changed(ControlChange::Items);
    if (index == selected) Changed(ControlChange::Selection);
    return true;
}

void CComboUI::RemoveAll()
{
    // Cleared first, so that no callback during the removal sees an index into an emptied list.
    m_curSel = -1;
    CContainerUI::RemoveAll();
    Changed(ControlChange::Items);
}

void CComboUI::UserSelect(int index)
{
    if (AcceptsUserInput()) SelectItem(index);
}

void CComboUI::UserDropDown()
{
    if (AcceptsUserInput()) RaiseNotify("dropdown");
}

// ---------------------------------------------------------------- CRichEditUI

namespace {

// UTF-8 bytes after the first of a character have the form 10xxxxxx. In "é" (C3 A9), A9 is a
// continuation and C3 is not, so counting the other bytes counts characters.
bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

int CountCharacters(const std::string& text)
{
    int count = 0;
    for (unsigned char byte : text)
        if (!IsContinuation(byte)) ++count;
    return count;
}

// Byte length of the longest prefix of text holding at most `characters` characters,
// never cutting a character in two.
std::size_t PrefixBytes(const std::string& text, int characters)
{
    int count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!IsContinuation(static_cast<unsigned char>(text[i]))) {
            // Stops where the next character begins, past the continuation bytes of the last one
            // kept: two characters of "aéb" give 3 bytes.
            if (count == characters) return i;
            ++count;
        }
    }
    return text.size();
}

}  // namespace

// Text over the limit is cut at a character boundary, and a negative limit counts as 0. The
// revision returns to 0 before the report, which tells a renderer to take the text anew.
void CRichEditUI::SetText(const std::string& text)
{
    std::string kept = text;
    int length = CountCharacters(kept);
    if (length > m_limit) {
        kept.resize(PrefixBytes(kept, m_limit > 0 ? m_limit : 0));
        length = CountCharacters(kept);
    }
    m_revision = 0;
    m_length = length;
    if (kept == m_text) {
        // Still a reset for a renderer that appended since.
        Changed(ControlChange::Text);
        return;
    }
    m_text = std::move(kept);
    Changed(ControlChange::Text);
}

void CRichEditUI::AppendText(const std::string& text, bool canUndo)
{
    (void)canUndo;
    if (text.empty()) return;
    // With a limit of 10 and 8 characters held, only the first 2 of 5 new ones are kept. Room is
    // negative if the limit was lowered below the held length; then nothing is added and the held
    // text stays.
    const int room = m_limit - m_length;
    if (room <= 0) return;
    int added = CountCharacters(text);
    std::size_t bytes = text.size();
    if (added > room) {
        bytes = PrefixBytes(text, room);
        added = room;
    }
    if (bytes == 0) return;
    m_text.append(text, 0, bytes);
    m_length += added;
    // Counted in bytes, while m_length counts characters: appending "é" adds 2 here and 1 there.
    m_revision += bytes;
    Changed(ControlChange::Text);
}

void CRichEditUI::EndDown()
{
    Changed(ControlChange::Attribute);
}

// ---------------------------------------------------------------- CTabLayoutUI

bool CTabLayoutUI::SelectItem(int index)
{
    if (index < 0 || index >= GetCount()) return false;
    // Runs even for the current page, so it also hides a page that was shown separately. Observers
    // hear of these visibility changes while GetCurSel still gives the old page.
    for (int i = 0; i < GetCount(); ++i) GetItemAt(i)->SetVisible(i == index);
    if (index != m_curSel) {
        m_curSel = index;
        Changed(ControlChange::Selection);
    }
    return true;
}

bool CTabLayoutUI::Add(CControlUI* control)
{
    // Added first, so that GetCount() - 1 is the new page's index. With the initial selection of
    // 0, the first page keeps its visible flag and later ones are hidden.
    if (!CContainerUI::Add(control)) return false;
    // Only the current page is shown.
    if (GetCount() - 1 != m_curSel) control->SetVisible(false);
    return true;
}

void CTabLayoutUI::SetAttribute(const std::string& name, const std::string& value)
{
    CContainerUI::SetAttribute(name, value);
    int index = 0;
    if (name == "selectedid" && ParseInt(value, index)) SelectItem(index);
}
