/*
 * Checks the control classes and their manager without showing a window. The tests build small
 * trees by hand, act on them through program calls such as SelectItem or user calls such as
 * UserClick, and read the state back. Where events matter, one Recorder is attached to the manager
 * both as notification sink and as observer, and its lists are compared with what is expected,
 * order included. Several tests clear a list just before the step they measure, because the setup
 * may already have filled it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/Controls.h"
#include "ui/PaintManager.h"

namespace {

struct Recorder : INotifyUI, IControlObserver {
    std::vector<std::string> notes;  // "type:sender"
    std::vector<ControlChange> changes;
    // Addresses for comparison only: the controls behind them are gone by the time a test reads
    // the list.
    std::vector<CControlUI*> destroyed;
    void Notify(TNotifyUI& msg) override { notes.push_back(msg.sType + ":" + msg.pSender->GetName()); }
    void OnControlChanged(CControlUI*, ControlChange what) override { changes.push_back(what); }
    void OnControlDestroyed(CControlUI* c) override { destroyed.push_back(c); }
};

// Creates a named control that nobody owns yet; the caller has to add it to a container or attach
// it to a manager, which then takes care of its destruction.
template <class T>
T* Make(const std::string& name)
{
    T* c = new T;
    c->SetName(name);
    return c;
}

// The items go in before the combo joins a form, so a later Add brings in a combo that is already
// filled. Nothing is selected at first: GetCurSel is -1.
CComboUI* MakeCombo(const std::string& name, std::initializer_list<const char*> items)
{
    auto* combo = Make<CComboUI>(name);
    for (const char* text : items) {
        auto* item = new CListLabelElementUI;
        item->SetText(text);
        combo->Add(item);
    }
    return combo;
}

// A form with a manager, a recorder as sink and observer, and a root layout.
struct Form : ::testing::Test {
    Recorder rec;  // outlives the form, which reports its controls' destruction
    // Has to stay below rec: members are destroyed in reverse order, so pm goes first and can
    // still report to rec.
    CPaintManagerUI pm;
    CVerticalLayoutUI* root = Make<CVerticalLayoutUI>("root");
    void SetUp() override
    {
        pm.AttachDialog(root);
        pm.AddNotifier(&rec);
        pm.SetObserver(&rec);
    }
    // Returns the control in its concrete type, so that a test can add it and go on calling
    // methods of the derived class. The result of Add is not checked here.
    template <class T>
    T* AddTo(CContainerUI* parent, T* control)
    {
        parent->Add(control);
        return control;
    }
};

TEST(ControlTree, IsVisibleFollowsEveryAncestorWithoutAWindow)
{
    // The root lives on the stack while its children come from new: a container destroys its
    // children, so only the outermost one may be a local.
    CVerticalLayoutUI outer;
    auto* middle = Make<CHorizontalLayoutUI>("middle");
    auto* leaf = Make<CButtonUI>("leaf");
    outer.Add(middle);
    middle->Add(leaf);

    EXPECT_TRUE(leaf->IsVisible());
    outer.SetVisible(false);
    EXPECT_FALSE(leaf->IsVisible());
    // IsShown is the control's own flag, whereas IsVisible also needs every ancestor to be shown.
    // Hiding outer therefore changes the second for leaf and not the first.
    EXPECT_TRUE(leaf->IsShown());
    outer.SetVisible(true);
    middle->SetVisible(false);
    EXPECT_FALSE(leaf->IsVisible());
    EXPECT_FALSE(middle->IsVisible());
    EXPECT_TRUE(outer.IsVisible());
}

TEST(ControlTree, AttributesSetStateAndAreKept)
{
    CGroupBoxUI box;
    box.SetAttribute("height", "110");
    box.SetAttribute("width", "300");
    box.SetAttribute("visible", "false");
    box.SetAttribute("enabled", "false");
    box.SetAttribute("bkimage", "img/enable.png");
    box.SetAttribute("textcolor", "#FF0000");
    box.SetAttribute("height", "oops");  // not a number: the height stays
    EXPECT_EQ(box.GetFixedHeight(), 110);
    EXPECT_EQ(box.GetFixedWidth(), 300);
    EXPECT_FALSE(box.IsShown());
    EXPECT_FALSE(box.IsEnabled());
    EXPECT_EQ(box.GetBkImage(), "img/enable.png");
    EXPECT_EQ(box.GetAttribute("textcolor"), "#FF0000");
    EXPECT_EQ(box.GetAttribute("never"), "");
}

TEST_F(Form, FindControlFollowsJoiningLeavingRenamingAndDying)
{
    auto* page = Make<CContainerUI>("page");
    // The child is added while page is still outside the form, so joining has to register the
    // whole subtree and not just the control passed to Add.
    page->Add(Make<CEditUI>("inner"));
    EXPECT_EQ(pm.FindControl("inner"), nullptr);  // not in the form yet
    root->Add(page);
    CControlUI* inner = pm.FindControl("inner");
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->GetManager(), &pm);

    inner->SetName("renamed");
    EXPECT_EQ(pm.FindControl("inner"), nullptr);
    EXPECT_EQ(pm.FindControl("renamed"), inner);

    // The manager has to forget the name when the control dies, or FindControl would return a
    // dangling pointer.
    page->RemoveAll();
    EXPECT_EQ(pm.FindControl("renamed"), nullptr);
    ASSERT_EQ(rec.destroyed.size(), 1u);
    EXPECT_EQ(rec.destroyed[0], inner);
    EXPECT_EQ(pm.FindControl("page"), page);
}

TEST_F(Form, DuplicateNameKeepsTheFirstAndWarns)
{
    CControlUI* first = AddTo(root, Make<CTextUI>("same"));
    // Only the second Add is captured, so the warning that is looked for can come from nothing but
    // the duplicate.
    testing::internal::CaptureStderr();
    AddTo(root, Make<CButtonUI>("same"));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(pm.FindControl("same"), first);
    EXPECT_NE(err.find("same"), std::string::npos);
}

TEST_F(Form, ContainerRefusesNullAndForeignChildren)
{
    EXPECT_FALSE(root->Add(nullptr));
    CControlUI* owned = AddTo(root, Make<CLabelUI>("owned"));
    auto* other = AddTo(root, Make<CContainerUI>("other"));
    // A control that already has a parent is refused; with two parents it would be destroyed
    // twice.
    EXPECT_FALSE(other->Add(owned));
    EXPECT_EQ(other->GetCount(), 0);
    EXPECT_EQ(root->GetItemAt(5), nullptr);
    EXPECT_EQ(root->GetItemAt(-1), nullptr);
}

// Every user action raises its notification only on an enabled control with no hidden ancestor.
TEST_F(Form, UserActionsNotifyOnlyWhenEnabledAndVisible)
{
    auto* row = AddTo(root, Make<CHorizontalLayoutUI>("row"));
    auto* button = AddTo(row, Make<CButtonUI>("btn"));
    auto* edit = AddTo(row, Make<CEditUI>("edit"));
    auto* combo = AddTo(row, MakeCombo("combo", {"a", "b"}));
    auto* option = AddTo(row, Make<COptionUI>("opt"));

    auto actAll = [&] {
        // Cleared on every pass, so the returned list holds the notifications of that pass alone.
        rec.notes.clear();
        button->UserClick();
        edit->UserSetFocus();
        edit->UserKillFocus();
        combo->UserDropDown();
        // Asks for an index other than the current one, so a missing itemselect cannot be put down
        // to an unchanged selection. The first pass goes from -1 to 1.
        combo->UserSelect(combo->GetCurSel() == 1 ? 0 : 1);
        option->UserClick();
        return rec.notes;
    };
    const std::vector<std::string> all = {"click:btn",      "setfocus:edit",    "killfocus:edit",
                                          "dropdown:combo", "itemselect:combo", "selectchanged:opt"};
    EXPECT_EQ(actAll(), all);

    for (CControlUI* c : std::vector<CControlUI*>{button, edit, combo, option}) c->SetEnabled(false);
    EXPECT_TRUE(actAll().empty());
    for (CControlUI* c : std::vector<CControlUI*>{button, edit, combo, option}) c->SetEnabled(true);

    // Only the row is hidden here; the controls in it stay enabled and keep their own visible
    // flag.
    row->SetVisible(false);
    EXPECT_TRUE(actAll().empty());
    row->SetVisible(true);
    EXPECT_EQ(actAll(), all);
}

TEST_F(Form, UserEditSetsTextWithoutNotification)
{
    auto* edit = AddTo(root, Make<CEditUI>("edit"));
    edit->UserEdit("typed");
    EXPECT_EQ(edit->GetText(), "typed");
    EXPECT_TRUE(rec.notes.empty());
    edit->SetEnabled(false);
    edit->UserEdit("ignored");
    EXPECT_EQ(edit->GetText(), "typed");
}

TEST_F(Form, ComboSelectItemRaisesItemselectOnlyOnChange)
{
    // start is selected first as preparation; result, after and notified describe the following
    // SelectItem(index).
    struct Case {
        int start;
        int index;
        bool result;
        int after;
        bool notified;
    };
    // With three items the indexes run from 0 to 2. So {1, 3, ...} is refused and the selection
    // stays at 1, as with -2, while -1 is accepted and clears the selection. Selecting what is
    // already selected succeeds without a notification.
    const Case cases[] = {
        {-1, 1, true, 1, true},  {1, 1, true, 1, false},   {1, -1, true, -1, true}, {-1, -1, true, -1, false},
        {1, 3, false, 1, false}, {1, -2, false, 1, false}, {0, 2, true, 2, true},
    };
    auto* combo = AddTo(root, MakeCombo("combo", {"a", "b", "c"}));
    for (const Case& c : cases) {
        // SelectItem is a program call, so a disabled combo has to give the same result and the
        // same notification, unlike the user actions above.
        for (bool enabled : {true, false}) {
            combo->SetEnabled(enabled);
            combo->SelectItem(c.start);
            // Moving to start may itself raise an itemselect, which must not be counted.
            rec.notes.clear();
            EXPECT_EQ(combo->SelectItem(c.index), c.result) << c.start << "->" << c.index;
            EXPECT_EQ(combo->GetCurSel(), c.after);
            EXPECT_EQ(rec.notes.size(), c.notified ? 1u : 0u) << c.start << "->" << c.index;
        }
    }
}

TEST_F(Form, ComboTextItemsAndRemoveAll)
{
    auto* combo = AddTo(root, MakeCombo("combo", {"COM1", "COM2"}));
    EXPECT_EQ(combo->GetText(), "");
    combo->SelectItem(1);
    EXPECT_EQ(combo->GetText(), "COM2");
    EXPECT_EQ(combo->GetItemAt(0)->GetText(), "COM1");
    rec.notes.clear();
    combo->RemoveAll();
    EXPECT_EQ(combo->GetCount(), 0);
    EXPECT_EQ(combo->GetCurSel(), -1);
    EXPECT_EQ(combo->GetText(), "");
    EXPECT_EQ(rec.destroyed.size(), 2u);
    EXPECT_FALSE(combo->SelectItem(0));
}

TEST_F(Form, ComboRemoveAtKeepsTheSelectionOnItsItem)
{
    auto* combo = AddTo(root, MakeCombo("combo", {"A", "B", "C", "D"}));
    combo->SelectItem(2);
    rec.notes.clear();
    // The selection follows the item and not the index. C sits at 2 in A B C D; removing A moves
    // it to 1, and removing index 2 of B C D takes D away without touching it. Removing index 1 of
    // B C then takes C itself, which clears the selection and leaves B.
    EXPECT_TRUE(combo->RemoveAt(0));
    EXPECT_EQ(combo->GetText(), "C");
    EXPECT_EQ(combo->GetCurSel(), 1);
    EXPECT_TRUE(combo->RemoveAt(2));
    EXPECT_EQ(combo->GetText(), "C");
    EXPECT_TRUE(combo->RemoveAt(1));  // the selected one
    EXPECT_EQ(combo->GetCurSel(), -1);
    EXPECT_EQ(combo->GetText(), "");
    EXPECT_FALSE(combo->RemoveAt(1));
    EXPECT_FALSE(combo->RemoveAt(-1));
    EXPECT_EQ(combo->GetCount(), 1);
    EXPECT_EQ(rec.destroyed.size(), 3u);
    // None of the removals raises a notification, not even the one that cleared the selection.
    EXPECT_TRUE(rec.notes.empty());
}

TEST_F(Form, OptionGroupSpansTheWholeForm)
{
    auto* strip = AddTo(root, Make<CHorizontalLayoutUI>("strip"));
    auto* page = AddTo(root, Make<CContainerUI>("page"));
    auto* a = AddTo(strip, Make<COptionUI>("a"));
    auto* b = AddTo(page, Make<COptionUI>("b"));
    auto* loner = AddTo(page, Make<COptionUI>("loner"));
    auto* other = AddTo(page, Make<COptionUI>("other"));
    // The group goes by its name across the form: a and b have different parents and still exclude
    // each other.
    for (COptionUI* o : {a, b}) o->SetAttribute("group", "tabs");
    other->SetAttribute("group", "else");

    a->Selected(true);
    loner->Selected(true);
    other->Selected(true);
    // Checked last, so it has to switch off a. loner has no group and other belongs to a different
    // one, so both stay selected.
    b->Selected(true);
    EXPECT_FALSE(a->IsSelected());
    EXPECT_TRUE(b->IsSelected());
    EXPECT_TRUE(loner->IsSelected());
    EXPECT_TRUE(other->IsSelected());
    EXPECT_TRUE(rec.notes.empty());  // program checks are silent

    a->UserClick();
    EXPECT_TRUE(a->IsSelected());
    EXPECT_FALSE(b->IsSelected());
    // Only the clicked option notifies; b loses its check silently.
    EXPECT_EQ(rec.notes, std::vector<std::string>{"selectchanged:a"});
}

TEST_F(Form, TabLayoutShowsOnePage)
{
    auto* tabs = AddTo(root, Make<CTabLayoutUI>("switch"));
    std::vector<CControlUI*> pages;
    for (int i = 0; i < 3; ++i) pages.push_back(AddTo(tabs, Make<CContainerUI>("p" + std::to_string(i))));
    // Gives one digit per page, so a single comparison also catches a second page left showing.
    auto shown = [&] {
        std::string s;
        for (CControlUI* p : pages) s += p->IsShown() ? '1' : '0';
        return s;
    };
    // The first page added is the one shown until another is selected.
    EXPECT_EQ(shown(), "100");
    EXPECT_TRUE(tabs->SelectItem(2));
    EXPECT_EQ(shown(), "001");
    EXPECT_EQ(tabs->GetCurSel(), 2);
    // Unlike in a combo, -1 is not a way to select nothing: it is refused like an index past the
    // end, and the current page stays.
    for (int bad : {-1, 3}) {
        EXPECT_FALSE(tabs->SelectItem(bad));
        EXPECT_EQ(shown(), "001");
        EXPECT_EQ(tabs->GetCurSel(), 2);
    }
}

TEST_F(Form, ObserverSeesEachStateChangeOnce)
{
    auto* text = AddTo(root, Make<CTextUI>("t"));
    rec.changes.clear();
    text->SetText("x");
    // The same text again is no change, so these six calls give five entries. The height set as an
    // attribute is reported as Size.
    text->SetText("x");
    text->SetVisible(false);
    text->SetEnabled(false);
    text->SetAttribute("height", "60");
    text->SetBkImage("b.png");
    const std::vector<ControlChange> expected = {ControlChange::Text, ControlChange::Visible, ControlChange::Enabled,
                                                 ControlChange::Size, ControlChange::BkImage};
    EXPECT_EQ(rec.changes, expected);
}

TEST(RichEdit, LengthCountsCharactersAndAppendKeepsWhatFits)
{
    CRichEditUI pane;
    pane.SetLimitText(6);
    EXPECT_EQ(pane.GetLimitText(), 6);
    pane.AppendText("ab");
    pane.AppendText("\xC3\xA9\xE4\xB8\xAD");  // two characters in five bytes
    EXPECT_EQ(pane.GetTextLength(), 4);
    // The revision counts bytes, 2 + 5 = 7, where the length counts characters, 2 + 2 = 4.
    EXPECT_EQ(pane.GetRevision(), 7u);

    // Four of the six characters are used, so two more fit. The cut falls between characters and
    // never inside a UTF-8 sequence.
    pane.AppendText("x\xE4\xB8\xADyz");  // four characters; two fit, the CJK one whole
    EXPECT_EQ(pane.GetText(), "ab\xC3\xA9\xE4\xB8\xADx\xE4\xB8\xAD");
    EXPECT_EQ(pane.GetTextLength(), 6);
    pane.AppendText("more");
    EXPECT_EQ(pane.GetTextLength(), 6);

    pane.SetText("");
    EXPECT_EQ(pane.GetText(), "");
    EXPECT_EQ(pane.GetTextLength(), 0);
    EXPECT_EQ(pane.GetRevision(), 0u);
    // The limit holds for SetText as well: of ten characters the first six stay.
    pane.SetText("1234567890");
    EXPECT_EQ(pane.GetText(), "123456");
}

TEST(RichEdit, LengthStaysInStepOverManyAppends)
{
    CRichEditUI pane;
    // Far above what the loop adds: a line has at most 15 bytes, so 2000 of them stay under 30,000
    // and nothing is cut.
    pane.SetLimitText(300000);
    std::size_t bytes = 0;
    for (int i = 0; i < 2000; ++i) {
        const std::string line = "line \xE2\x86\x92 " + std::to_string(i) + "\r\n";
        pane.AppendText(line);
        bytes += line.size();
    }
    EXPECT_EQ(pane.GetText().size(), bytes);
    EXPECT_EQ(pane.GetRevision(), bytes);
    // The arrow is three bytes and one character.
    EXPECT_EQ(static_cast<std::size_t>(pane.GetTextLength()), bytes - 2 * 2000);
}

TEST(PaintManager, ResourcePathEndsWithSlash)
{
    // The path is shared by the whole program, so it is put back at the end for the tests that
    // follow.
    const std::string saved = CPaintManagerUI::GetResourcePath();
    CPaintManagerUI::SetResourcePath("/tmp/skin");
    EXPECT_EQ(CPaintManagerUI::GetResourcePath(), "/tmp/skin/");
    CPaintManagerUI::SetResourcePath("/tmp/skin/");
    EXPECT_EQ(CPaintManagerUI::GetResourcePath(), "/tmp/skin/");
    CPaintManagerUI::SetResourcePath(saved);
}

TEST(PaintManager, DestroyingTheFormTellsTheObserverOfEveryControl)
{
    Recorder rec;
    {
        CPaintManagerUI pm;
        auto* root = Make<CVerticalLayoutUI>("root");
        root->Add(Make<CButtonUI>("b"));
        root->Add(MakeCombo("c", {"x"}));
        pm.AttachDialog(root);
        // Set only after the tree is complete, which shows that controls added earlier are
        // reported too.
        pm.SetObserver(&rec);
    }
    // The root, the button, the combo and the one item inside the combo.
    EXPECT_EQ(rec.destroyed.size(), 4u);
}

}  // namespace
