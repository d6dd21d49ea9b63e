// The control tree: the form's named controls and the operations the program uses on them.
// Standard C++ only. The renderer observes changes through IControlObserver and turns user
// actions into the User* calls, which raise notifications exactly as a program action would.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

class CControlUI;
class CContainerUI;
class CPaintManagerUI;

// A notification: type ("click", "itemselect", ...) and the control that raised it.
struct TNotifyUI {
    std::string sType;
    CControlUI* pSender = nullptr;
    std::string sItem{};  // "menuselect": the id of the menu item chosen
};

// One entry of a control's context menu. The ids "copy" and "selectall" belong to the text on
// screen (the renderer copies or selects what it shows); any other raises "menuselect".
struct MenuItemUI {
    std::string id{};
    std::string text{};
    bool checkable = false;
    bool checked = false;
};

class INotifyUI {
public:
    virtual ~INotifyUI() = default;
    virtual void Notify(TNotifyUI& msg) = 0;
};

// What changed on a control, for the renderer.
enum class ControlChange {
    Text,     // text (or, for a combobox, the selection's text)
    Visible,  // own visible flag
    Enabled,
    Size,  // fixed width or height
    BkImage,
    Items,      // combobox items added or removed
    Selection,  // combobox selection, option check, tab page
    Children,   // container children added or removed
    Attribute,  // any other attribute
    Value,      // a progress bar's value or range
};

class IControlObserver {
public:
    virtual ~IControlObserver() = default;
    virtual void OnControlChanged(CControlUI* control, ControlChange what) = 0;
    // Called before a control is destroyed, so no pointer to it outlives it.
    virtual void OnControlDestroyed(CControlUI* control) = 0;
};

class CControlUI {
public:
    CControlUI() = default;
    virtual ~CControlUI();
    CControlUI(const CControlUI&) = delete;
    CControlUI& operator=(const CControlUI&) = delete;

    virtual std::string GetClass() const { return "ControlUI"; }
    virtual CContainerUI* AsContainer() { return nullptr; }

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name);

    virtual std::string GetText() const { return m_text; }
    virtual void SetText(const std::string& text);

    // True when this control and every ancestor are shown.
    bool IsVisible() const;
    // The control's own flag, whatever its ancestors.
    bool IsShown() const { return m_visible; }
    void SetVisible(bool visible);

    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled);

    int GetFixedWidth() const { return m_fixedWidth; }
    void SetFixedWidth(int width);
    int GetFixedHeight() const { return m_fixedHeight; }
    void SetFixedHeight(int height);

    const std::string& GetBkImage() const { return m_bkImage; }
    void SetBkImage(const std::string& image);

    // Known attributes change state ("name", "text", "width", "height", "visible", "enabled",
    // "bkimage", ...); every attribute is also kept as given, for the renderer.
    virtual void SetAttribute(const std::string& name, const std::string& value);
    // The attribute as last set, or "" when never set.
    std::string GetAttribute(const std::string& name) const;

    CContainerUI* GetParent() const { return m_parent; }
    CPaintManagerUI* GetManager() const { return m_manager; }

    // User actions (from the renderer or a test). Each raises its notification only when the
    // control is enabled and visible.
    virtual void UserClick();
    void UserSetFocus();
    void UserKillFocus();
    // The user dragged the control's separator ("sepwidth"): its fixed width becomes `width`,
    // kept within "minwidth" and "maxwidth"; once the drag ends, "resized" is raised.
    void UserResize(int width, bool finished);
    // The width kept within "minwidth" and "maxwidth" (when they are given).
    int ClampWidth(int width) const;
    // The user chose an item of the control's menu: "menuselect" with its id (only for an id
    // the menu holds).
    void UserMenuSelect(const std::string& id);

    // The context menu; empty: none of the program's.
    const std::vector<MenuItemUI>& GetMenu() const { return m_menu; }
    void SetMenu(std::vector<MenuItemUI> items);

    // Tree plumbing (used by containers and the paint manager).
    void SetParentInternal(CContainerUI* parent) { m_parent = parent; }
    virtual void SetManagerInternal(CPaintManagerUI* manager);

protected:
    void Changed(ControlChange what);
    void RaiseNotify(const char* type, const std::string& item = {});
    bool AcceptsUserInput() const { return m_enabled && IsVisible(); }

    std::string m_name;
    std::string m_text;
    std::string m_bkImage;
    bool m_visible = true;
    bool m_enabled = true;
    int m_fixedWidth = 0;
    int m_fixedHeight = 0;
    std::map<std::string, std::string> m_attributes;
    std::vector<MenuItemUI> m_menu;
    CContainerUI* m_parent = nullptr;
    CPaintManagerUI* m_manager = nullptr;
};

class CContainerUI : public CControlUI {
public:
    ~CContainerUI() override;
    std::string GetClass() const override { return "ContainerUI"; }
    CContainerUI* AsContainer() override { return this; }

    int GetCount() const { return static_cast<int>(m_items.size()); }
    CControlUI* GetItemAt(int index) const;
    // Takes ownership. Returns false for a null control.
    virtual bool Add(CControlUI* control);
    // Removes and frees the item at that index; false when there is none.
    virtual bool RemoveAt(int index);
    virtual void RemoveAll();

    void SetManagerInternal(CPaintManagerUI* manager) override;

protected:
    std::vector<std::unique_ptr<CControlUI>> m_items;
};

class CVerticalLayoutUI : public CContainerUI {
public:
    std::string GetClass() const override { return "VerticalLayoutUI"; }
};

class CHorizontalLayoutUI : public CContainerUI {
public:
    std::string GetClass() const override { return "HorizontalLayoutUI"; }
};

// A titled frame around rows; its text is the title.
class CGroupBoxUI : public CVerticalLayoutUI {
public:
    std::string GetClass() const override { return "GroupBoxUI"; }
};

class CLabelUI : public CControlUI {
public:
    std::string GetClass() const override { return "LabelUI"; }
};

class CTextUI : public CLabelUI {
public:
    std::string GetClass() const override { return "TextUI"; }
};

class CButtonUI : public CLabelUI {
public:
    std::string GetClass() const override { return "ButtonUI"; }
};

class COptionUI : public CButtonUI {
public:
    std::string GetClass() const override { return "OptionUI"; }
    const std::string& GetGroup() const { return m_group; }
    void SetAttribute(const std::string& name, const std::string& value) override;
    bool IsSelected() const { return m_selected; }
    // Checks (or unchecks) the option; checking unchecks the others of its group.
    // A program check raises no notification.
    void Selected(bool selected);
    // The user checked the option: Selected(true), then "selectchanged".
    void UserClick() override;

private:
    std::string m_group;
    bool m_selected = false;
};

class CEditUI : public CLabelUI {
public:
    std::string GetClass() const override { return "EditUI"; }
    bool IsPassword() const { return GetAttribute("password") == "true"; }
    // The user typed: the text becomes the model's text (not on a control that accepts no
    // input). No notification of its own.
    void UserEdit(const std::string& text);
};

// How far some work has come: a value from 0 to the maximum, and a text shown on the bar.
// Attributes "max" and "value".
class CProgressUI : public CLabelUI {
public:
    std::string GetClass() const override { return "ProgressUI"; }
    int GetMaxValue() const { return m_max; }
    int GetValue() const { return m_value; }
    // The value is kept within 0 and the maximum (at least 1).
    void SetMaxValue(int max);
    void SetValue(int value);
    // Both at once: one change.
    void SetProgress(int value, int max);
    void SetAttribute(const std::string& name, const std::string& value) override;

private:
    int m_max = 100;
    int m_value = 0;
};

// A combobox item.
class CListLabelElementUI : public CControlUI {
public:
    std::string GetClass() const override { return "ListLabelElementUI"; }
};

class CComboUI : public CContainerUI {
public:
    std::string GetClass() const override { return "ComboUI"; }
    // The selected item's text, or "" when nothing is selected.
    std::string GetText() const override;
    int GetCurSel() const { return m_curSel; }
    // Selects an item; -1 clears the selection; any other index outside the list changes
    // nothing. A change raises "itemselect" (unless triggerEvent is false: the skin's
    // "selectedid" at build time).
    bool SelectItem(int index, bool takeFocus = false, bool triggerEvent = true);
    // "selectedid" selects without a notification.
    void SetAttribute(const std::string& name, const std::string& value) override;
    bool Add(CControlUI* control) override;
    // The selection stays on the item it was on; removing the selected item clears it,
    // without a notification.
    bool RemoveAt(int index) override;
    void RemoveAll() override;
    // The user chose an item: as SelectItem, when the combobox accepts user input.
    void UserSelect(int index);
    // The user opened the list: "dropdown".
    void UserDropDown();

private:
    int m_curSel = -1;
};

class CRichEditUI : public CControlUI {
public:
    std::string GetClass() const override { return "RichEditUI"; }
    void SetText(const std::string& text) override;
    void SetLimitText(int characters) { m_limit = characters; }
    int GetLimitText() const { return m_limit; }
    // Length of the held text in characters (UTF-8 sequences count once).
    int GetTextLength() const { return m_length; }
    void AppendText(const std::string& text, bool canUndo = false);
    // Scrolls to the end: the observer sees an Attribute change.
    void EndDown();
    bool IsReadOnly() const { return GetAttribute("readonly") == "true"; }
    // Bytes appended since the last SetText, for a renderer that appends instead of
    // resetting. On a Text change: a revision above the one it last saw means the last
    // (GetRevision() - seen) bytes of GetText() are new; otherwise the text was set anew.
    std::size_t GetRevision() const { return m_revision; }
    // The text's last byte, 0 when it is empty.
    char GetLastByte() const { return m_text.empty() ? '\0' : m_text.back(); }

private:
    int m_limit = 30000;
    int m_length = 0;
    std::size_t m_revision = 0;
};

// A stack of pages, one shown.
class CTabLayoutUI : public CContainerUI {
public:
    std::string GetClass() const override { return "TabLayoutUI"; }
    int GetCurSel() const { return m_curSel; }
    bool SelectItem(int index);
    bool Add(CControlUI* control) override;
    // "selectedid" selects that page.
    void SetAttribute(const std::string& name, const std::string& value) override;

private:
    int m_curSel = 0;
};
