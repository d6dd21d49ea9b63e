/*
 * Exercises RefreshTabStrip on a real control tree, along with the name lookup FindTab. The
 * fixture attaches a header strip and a page stack to the paint manager, where controls are found
 * by name. A test sets two separate inputs, the availability flags in the table and the visibility
 * of the header controls, then runs a refresh mode and reads the headers back as a string with one
 * character per tab. Loops over cases reuse one fixture, so a row inherits whatever it does not
 * set again.
 */
#include <gtest/gtest.h>

#include <string>

#include "form/TabStrip.h"

namespace {

// A strip of ten 100 px headers, each holding its option, and the ten pages of "switch".
class TabStrip : public ::testing::Test {
protected:
    CPaintManagerUI pm;
    TabTable tabs;
    CHorizontalLayoutUI* strip = nullptr;
    CTabLayoutUI* pages = nullptr;

    void SetUp() override
    {
        auto* root = new CVerticalLayoutUI;
        strip = new CHorizontalLayoutUI;
        strip->SetName("HorizontalLayoutUI6");
        strip->SetFixedWidth(350);
        pages = new CTabLayoutUI;
        pages->SetName("switch");
        root->Add(strip);
        root->Add(pages);
        // Table entries, headers and pages are filled in kTabNames order, so one index means the
        // same tab in the table, the strip, the page stack and the flag strings.
        for (int i = 0; i < kTabCount; ++i) {
            const std::string name = kTabNames[static_cast<std::size_t>(i)];
            tabs[static_cast<std::size_t>(i)] = {name, true};
            auto* header = new CContainerUI;
            header->SetName(name);
            header->SetFixedWidth(100);
            auto* option = new COptionUI;
            option->SetName(name.substr(0, name.size() - 3));
            option->SetAttribute("group", "tabs");
            header->Add(option);
            strip->Add(header);
            pages->Add(new CContainerUI);
        }
        pm.AttachDialog(root);
    }

    void Available(const std::string& flags)  // '1' or '0' per tab
    {
        for (int i = 0; i < kTabCount; ++i)
            tabs[static_cast<std::size_t>(i)].available = flags[static_cast<std::size_t>(i)] == '1';
    }
    // Stages a scrolled strip by changing the controls and leaving the table alone. A header that
    // a test has renamed is not found and is passed over.
    void Shown(const std::string& flags)
    {
        for (int i = 0; i < kTabCount; ++i)
            if (CControlUI* h = pm.FindControl(kTabNames[static_cast<std::size_t>(i)]))
                h->SetVisible(flags[static_cast<std::size_t>(i)] == '1');
    }
    // Gives '-' for a header that is not found, else '1' when shown and '0' when hidden, so
    // "-111111111" means tab 0 is missing and the rest are shown.
    std::string Headers() const
    {
        std::string s;
        for (const char* name : kTabNames) {
            CControlUI* h = pm.FindControl(name);
            s += !h ? '-' : h->IsShown() ? '1' : '0';
        }
        return s;
    }
    bool Checked(const char* option) const { return static_cast<COptionUI*>(pm.FindControl(option))->IsSelected(); }
};

// Filling the table from kTabNames ties the TAB_ constants to positions in that list. The lookup
// is case-sensitive: "iotab" gives -1, as does an empty name.
TEST(TabTableNames, OrderAndLookup)
{
    TabTable tabs;
    for (int i = 0; i < kTabCount; ++i) tabs[static_cast<std::size_t>(i)].name = kTabNames[static_cast<std::size_t>(i)];
    EXPECT_EQ(FindTab(tabs, "WorkModeTab"), TAB_WORKMODE);
    EXPECT_EQ(FindTab(tabs, "IOTab"), TAB_IO);
    EXPECT_EQ(FindTab(tabs, "OperationTab"), TAB_OPERATION);
    EXPECT_EQ(FindTab(tabs, "iotab"), -1);
    EXPECT_EQ(FindTab(tabs, ""), -1);
}

TEST_F(TabStrip, ResetShowsAvailableHeadersAndMakesTheFirstCurrent)
{
    struct Case {
        const char* available;
        int page;             // current page afterwards
        const char* checked;  // option checked afterwards
    };
    const Case cases[] = {
        {"1110111111", 0, "WorkMode"},
        {"0111111111", 1, "Server"},
        {"0000000001", 9, "Operation"},
    };
    for (const Case& c : cases) {
        // Page 5 is none of the expected pages, so a match must come from the reset. Hidden
        // headers must also return: tab 3 is off in the first row and on in the second.
        pages->SelectItem(5);
        Available(c.available);
        RefreshTabStrip(pm, tabs, TABSTRIP_RESET);
        EXPECT_EQ(Headers(), c.available);
        EXPECT_EQ(pages->GetCurSel(), c.page) << c.available;
        EXPECT_TRUE(Checked(c.checked)) << c.available;
    }
}

TEST_F(TabStrip, ResetWithNothingAvailableHidesAllAndKeepsThePage)
{
    pages->SelectItem(4);
    static_cast<COptionUI*>(pm.FindControl("Wireless"))->Selected(true);
    Available("0000000000");
    RefreshTabStrip(pm, tabs, TABSTRIP_RESET);
    EXPECT_EQ(Headers(), "0000000000");
    EXPECT_EQ(pages->GetCurSel(), 4);
    EXPECT_TRUE(Checked("Wireless"));
}

TEST_F(TabStrip, ResetPassesOverAMissingHeaderSwitchOrOption)
{
    // Renaming hides a control from the lookup by name, while the pages pointer can still read the
    // selection. "Serial" staying unchecked shows that no other tab is taken instead.
    pm.FindControl("WorkModeTab")->SetName("gone");
    pm.FindControl("Server")->SetName("gone too");
    pm.FindControl("switch")->SetName("");
    Available("1111111111");
    Shown("0000000000");
    RefreshTabStrip(pm, tabs, TABSTRIP_RESET);
    // Tab 1 is the first with a header: it would be current, but neither its option nor the
    // page stack is there to take it.
    EXPECT_EQ(Headers(), "-111111111");
    EXPECT_EQ(pages->GetCurSel(), 0);
    EXPECT_FALSE(Checked("Serial"));
}

TEST_F(TabStrip, NoStripDoesNothing)
{
    // With no tab available, a reset that went ahead would hide the headers, so ten ones show that
    // it stopped at the missing strip.
    strip->SetName("");
    Available("0000000000");
    for (int mode : {0, 1, 2}) RefreshTabStrip(pm, tabs, mode);
    EXPECT_EQ(Headers(), "1111111111");
}

TEST_F(TabStrip, ScrollRightHidesOnTheLeftUntilTheNextHeaderFits)
{
    struct Case {
        const char* available;
        const char* before;
        int width;
        const char* after;
    };
    // In the first row tabs 0, 1, 2 and 4 add up to 400, past 350. Tab 5 would make it 500, and
    // hiding 0 and 1 brings that down to 300. Width 1000 is an exact fit for ten headers and hides
    // nothing.
    const Case cases[] = {
        // Sum reaches 350 at tab 4 (tab 3 is not offered): tab 5 must fit, so 0 and 1 go.
        {"1110111111", "1110111111", 350, "0010111111"},
        // Everything fits: nothing hidden.
        {"1110111111", "1110111111", 900, "1110111111"},
        {"1111111111", "1111111111", 1000, "1111111111"},
        // Once scrolled, the next header to come in (6) pushes out 2 and 3.
        {"1111111111", "0011111111", 350, "0000111111"},
        // Unavailable headers are neither counted nor touched.
        {"1010101010", "1111111111", 250, "0111111111"},
    };
    for (const Case& c : cases) {
        Available(c.available);
        Shown(c.before);
        strip->SetFixedWidth(c.width);
        pages->SelectItem(2);
        RefreshTabStrip(pm, tabs, TABSTRIP_SCROLL_RIGHT);
        EXPECT_EQ(Headers(), c.after) << c.available << " " << c.before << " W=" << c.width;
        // Scrolling moves headers, not the page: in the fourth row header 2 gets hidden, yet page
        // 2 stays current.
        EXPECT_EQ(pages->GetCurSel(), 2);
    }
}

TEST_F(TabStrip, ScrollLeftRevealsTheNearestAvailableHeader)
{
    struct Case {
        const char* available;
        const char* before;
        const char* after;
    };
    // One call reveals at most one header. With none visible, the search begins to the left of tab
    // 9, so tab 8 shows and tab 9 stays hidden.
    const Case cases[] = {
        {"1111111111", "0011111111", "0111111111"},
        {"1011111111", "0001111111", "0011111111"},  // tab 1 not offered: stays hidden, tab 2 shows
        {"1111111111", "1111111111", "1111111111"},  // leftmost already shown
        {"0011111111", "0011111111", "0011111111"},  // first visible is the leftmost available
        {"1111111111", "0000000000", "0000000010"},  // none visible: from tab 9 leftwards
    };
    for (const Case& c : cases) {
        Available(c.available);
        Shown(c.before);
        RefreshTabStrip(pm, tabs, TABSTRIP_SCROLL_LEFT);
        EXPECT_EQ(Headers(), c.after) << c.available << " " << c.before;
    }
}

TEST_F(TabStrip, RightThenLeftShowsTheRightmostHiddenHeaderAgain)
{
    // Two headers leave in one step to the right but come back one per step, tab 1 before tab 0.
    // Tab 3 is not offered and stays hidden throughout.
    Available("1110111111");
    RefreshTabStrip(pm, tabs, TABSTRIP_RESET);
    RefreshTabStrip(pm, tabs, TABSTRIP_SCROLL_RIGHT);
    EXPECT_EQ(Headers(), "0010111111");
    RefreshTabStrip(pm, tabs, TABSTRIP_SCROLL_LEFT);
    EXPECT_EQ(Headers(), "0110111111");
    RefreshTabStrip(pm, tabs, TABSTRIP_SCROLL_LEFT);
    EXPECT_EQ(Headers(), "1110111111");
    EXPECT_EQ(pages->GetCurSel(), 0);
}

}  // namespace
