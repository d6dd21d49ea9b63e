// The DIO channel layout and the rules of the channels that the activation settings take,
// against the real skin.
#include <gtest/gtest.h>

#include "tests/form/LayoutFixture.h"

namespace {

// Every test gets a new form in the language of its parameter. A test selects entries, shows or
// hides controls, runs one rule and then reads back what is shown, the box heights, the selections
// made and the rules posted.
class DioLayout : public ::testing::TestWithParam<int> {
protected:
    LayoutForm f{GetParam()};
};

// Every row of a channel, as the name that follows "IOLayoutN.". Tests set and read the full list,
// so a row that is shown by mistake is noticed too.
const std::vector<std::string> kRowNames = {"1", "2", "2.1", "3", "3.1", "3.2", "4", "4.1", "4.2", "5", "6", "7"};

// Protocol 1 adds row 5 and the 4.1 part, interface 3 adds 2.1, and in mode 2 reported method 1 or
// 0 picks 3.1 or 3.2. The height is 35 plus 25 for each shown row without a dot in its name, row 1
// not counted: rows 2, 3, 4 and 5 give 35 + 4 * 25 = 135.
TEST_P(DioLayout, ChannelRowsAndHeightFollowTheWorkMode)
{
    struct Case {
        int mode;  // key of the work-mode text, 1 to 7
        int protocol;
        int interface;
        int reported;
        std::vector<std::string> shown;
        int height;
    };
    const Case cases[] = {
        {1, 1, 3, 1, {}, 35},
        {2, 1, 3, 1, {"1", "2", "2.1", "3", "3.1", "4", "4.1", "5"}, 135},
        {2, 0, 0, 0, {"1", "2", "3", "3.2"}, 85},
        {2, -1, 2, 2, {"1", "2", "3"}, 85},
        {3, 1, 0, 1, {"1", "2", "4", "4.1", "4.2", "5"}, 110},
        {3, 0, 3, 0, {"1", "2", "2.1", "4", "4.2"}, 85},
        {4, 1, 3, 1, {"6"}, 60},
        {5, 1, 3, 1, {}, 35},
        {6, 1, 3, 1, {}, 35},
        {7, 1, 3, 1, {"7"}, 60},
    };
    const std::pair<int, unsigned> channels[] = {
        {1, RULE_DIO1}, {2, RULE_DIO2}, {3, RULE_DIO3}, {4, RULE_DIO4}, {5, RULE_DIO5}};
    for (const auto& [channel, rule] : channels) {
        const std::string n = std::to_string(channel);
        const std::string prefix = "IOLayout" + n + ".";
        for (const Case& c : cases) {
            // Starting once from all rows hidden and once from all shown proves that the rule both
            // shows and hides, rather than relying on the earlier state.
            for (bool start : {false, true}) {
                SCOPED_TRACE(testing::Message() << "channel " << n << " Text" << c.mode << " protocol " << c.protocol
                                                << (start ? " from shown" : " from hidden"));
                f.SetRows(Rows(prefix, kRowNames), start);
                f.SelectText("DIO" + n + " workmode", f.WorkMode(c.mode));
                f.Select("DIO" + n + " protocol", c.protocol);
                f.Select("DIO" + n + " interface", c.interface);
                f.Select("DIO" + n + " reported methods", c.reported);
                // The closing step shows IOTab again. Hiding it first makes that step visible to
                // the check below.
                f.Find("IOTab")->SetVisible(false);
                f.Run(rule);
                EXPECT_EQ(f.Shown(Rows(prefix, kRowNames)), RowSet(prefix, c.shown));
                EXPECT_EQ(f.Height("IO" + n + "GroupBox"), c.height);
                EXPECT_TRUE(f.posted.empty());
                EXPECT_TRUE(f.Find("IOTab")->IsShown());
            }
        }
        EXPECT_TRUE(f.InUse("DIO" + n + " upper threshold"));
        EXPECT_FALSE(f.InUse("DIO" + n + " and mapping center"));
    }
}

// A work mode is recognized by comparing its text with the language texts, not by its index, which
// is why equal or empty texts matter here.
TEST_P(DioLayout, WorkModeOutsideTheTextsChangesNothingAndTheFirstEqualTextWins)
{
    f.SelectText("DIO2 workmode", f.WorkMode(2));
    f.Select("DIO2 protocol", 1);
    f.Run(RULE_DIO2);
    for (int index : {-1}) {
        f.Select("DIO2 workmode", index);
        f.Find("IOTab")->SetVisible(false);
        // Taken after the tab is hidden, so the tab is the one difference the run may leave.
        const LayoutForm::State before = f.Snapshot();
        f.Run(RULE_DIO2);
        EXPECT_EQ(LayoutForm::Diff(f.Snapshot(), before), "IOTab\n") << "only the closing step";
    }
    // Two keys with one text: the lower key decides. A missing key is the empty text, which
    // a work mode without selection equals.
    f.ctx.langText = [](const std::string&, const std::string& key) {
        if (key == "Text3" || key == "Text4") return std::string("same");
        return key == "Text7" ? std::string() : "mode " + key;
    };
    f.SelectText("DIO2 workmode", "same");
    f.Run(RULE_DIO2);
    // Rows 2, 4 and 5 give 35 + 3 * 25; had Text4 won, row 6 alone would give 60.
    EXPECT_EQ(f.Height("IO2GroupBox"), 110);  // Text3 with the protocol at 1
    f.Select("DIO2 workmode", -1);
    f.Run(RULE_DIO2);
    EXPECT_EQ(f.Shown(Rows("IOLayout2.", kRowNames)), RowSet("IOLayout2.", {"7"}));
}

TEST_P(DioLayout, MissingControlsLeaveTheirRows)
{
    // Without its protocol the input mode leaves rows 4 to 5 and stays at 35.
    f.Find("IOLayout3.4.1")->SetVisible(true);
    f.Find("IOLayout3.6")->SetVisible(true);
    f.SelectText("DIO3 workmode", f.WorkMode(2));
    // A control without its name can no longer be found by the rule, which is how these tests take
    // one away.
    f.Find("DIO3 protocol")->SetName("");
    f.Run(RULE_DIO3);
    EXPECT_TRUE(f.Find("IOLayout3.4.1")->IsShown());
    // Row 6 is hidden even though the protocol is missing, while row 4.1 above stays as it was.
    EXPECT_FALSE(f.Find("IOLayout3.6")->IsShown());
    EXPECT_EQ(f.Height("IO3GroupBox"), 35);
    // Without its box the rows are set and the closing step runs; without its work mode nothing
    // but the closing step.
    f.Find("IO3GroupBox")->SetName("");
    f.SelectText("DIO3 workmode", f.WorkMode(4));
    f.Find("IOTab")->SetVisible(false);
    f.Run(RULE_DIO3);
    EXPECT_TRUE(f.Find("IOLayout3.6")->IsShown());
    EXPECT_TRUE(f.Find("IOTab")->IsShown());
    f.Find("DIO3 workmode")->SetName("");
    f.Find("IOTab")->SetVisible(false);
    // The box and the work mode are both nameless by now, and the snapshot comes after hiding the
    // tab, so only the tab may differ.
    const LayoutForm::State before = f.Snapshot();
    f.Run(RULE_DIO3);
    EXPECT_EQ(LayoutForm::Diff(f.Snapshot(), before), "IOTab\n");
}

TEST_P(DioLayout, ChosenChannelGetsTheActivationModeAndKeepsItAlone)
{
    // The selection counts only while its row is shown; the later part of the test hides the row
    // and gets no changes.
    f.Find("ActivateHorizontalLayout5")->SetVisible(true);
    f.Select("DIO1 workmode", 4);
    f.Select("DIO2 workmode", 2);
    // Index 2 is the third channel, DIO3. It gets work mode 4, and DIO1, which held 4, falls back
    // to 0. DIO2 keeps its 2 and DIO4 stays without a selection.
    f.Select("I/O selection", 2);
    for (const int pageShown : {3, 0}) {  // the result does not depend on the page on view
        static_cast<CTabLayoutUI*>(f.Find("switch"))->SelectItem(pageShown);
        f.Run(RULE_IO_SELECTION);
        EXPECT_EQ(f.Combo("DIO3 workmode")->GetCurSel(), 4);
        EXPECT_EQ(f.Combo("DIO1 workmode")->GetCurSel(), 0);
        EXPECT_EQ(f.Combo("DIO2 workmode")->GetCurSel(), 2);
        EXPECT_EQ(f.Combo("DIO4 workmode")->GetCurSel(), -1);
        if (pageShown == 3) {
            // Only real changes are listed, in channel order.
            EXPECT_EQ(f.selected, (std::vector<std::string>{"DIO1 workmode", "DIO3 workmode"}));
        } else {
            EXPECT_TRUE(f.selected.empty()) << "a second run changes nothing";
        }
        // All five channel layouts are posted on each run, also when no work mode changed.
        EXPECT_EQ(f.posted, (std::vector<std::pair<int, long>>{
                                {RULE_DIO1, 0}, {RULE_DIO2, 0}, {RULE_DIO3, 0}, {RULE_DIO4, 0}, {RULE_DIO5, 0}}));
    }
    // Not chosen: its row is hidden. The work modes stay, the boxes are shown.
    f.SetRows({"IO1GroupBox", "IO4GroupBox"}, false);
    f.Find("ActivateHorizontalLayout5")->SetVisible(false);
    f.Select("I/O selection", 0);
    f.Run(RULE_IO_SELECTION);
    EXPECT_EQ(f.Combo("DIO3 workmode")->GetCurSel(), 4);
    EXPECT_TRUE(f.selected.empty());
    EXPECT_EQ(f.Shown({"IO1GroupBox", "IO4GroupBox"}).size(), 2u);
    EXPECT_EQ(f.posted.size(), 5u);
    // No channel chosen: no work mode changes.
    f.Find("ActivateHorizontalLayout5")->SetVisible(true);
    // With the row shown but nothing selected, DIO3 also keeps the activation mode it was given
    // earlier.
    f.Select("I/O selection", -1);
    f.Run(RULE_IO_SELECTION);
    EXPECT_TRUE(f.selected.empty());
}

TEST_P(DioLayout, ChannelsTakenByControlAndByMode)
{
    struct Case {
        unsigned rule;
        const char* selector;
        int index;
        const char* box;
        bool shown;
    };
    // The control selectors take their channel at 0, 3 and 5 and leave it at 6, while the mode
    // selectors take it at 1 and 2 and leave it at 0. Without a selection (-1) the channel is left
    // in both cases. A taken channel has its box hidden.
    const Case cases[] = {
        {RULE_IO1_CONTROL, "I/O1 control", 0, "IO1GroupBox", false},
        {RULE_IO1_CONTROL, "I/O1 control", 5, "IO1GroupBox", false},
        {RULE_IO1_CONTROL, "I/O1 control", 6, "IO1GroupBox", true},
        {RULE_IO1_CONTROL, "I/O1 control", -1, "IO1GroupBox", true},
        {RULE_IO2_CONTROL, "I/O2 control", 3, "IO2GroupBox", false},
        {RULE_IO3_CONTROL, "I/O3 control", 6, "IO3GroupBox", true},
        {RULE_IO1_MODE, "I/O1 Mode", 1, "IO1GroupBox", false},
        {RULE_IO1_MODE, "I/O1 Mode", 2, "IO1GroupBox", false},
        {RULE_IO1_MODE, "I/O1 Mode", 0, "IO1GroupBox", true},
        {RULE_IO1_MODE, "I/O1 Mode", -1, "IO1GroupBox", true},
    };
    // A selector in a hidden row does not take its channel, so the rows have to be on view for the
    // table.
    f.SetRows({"ActivateHorizontalLayout6", "ActivateHorizontalLayout6.1", "ActivateHorizontalLayout6.1.1",
               "ActivateHorizontalLayout9"},
              true);
    for (const Case& c : cases) {
        for (const int pageShown : {3, 0}) {
            SCOPED_TRACE(testing::Message() << c.selector << " at " << c.index << " page " << pageShown);
            static_cast<CTabLayoutUI*>(f.Find("switch"))->SelectItem(pageShown);
            // The box starts in the opposite state, so the rule has to change it in every case.
            f.Find(c.box)->SetVisible(!c.shown);
            f.Find("IOTab")->SetVisible(false);
            f.Select(c.selector, c.index);
            f.Run(c.rule);
            EXPECT_EQ(f.Find(c.box)->IsShown(), c.shown);
            EXPECT_TRUE(f.Find("IOTab")->IsShown());
        }
    }
    EXPECT_FALSE(f.InUse("DIO1 and mapping center"));

    // A selector whose row is hidden gives its channel back, without the closing step (and for
    // the modes, without the rest of the chain).
    for (const auto& [rule, row, box] : {std::tuple{RULE_IO1_CONTROL, "ActivateHorizontalLayout6", "IO1GroupBox"},
                                         std::tuple{RULE_IO3_CONTROL, "ActivateHorizontalLayout6.1", "IO3GroupBox"},
                                         std::tuple{RULE_IO2_MODE, "ActivateHorizontalLayout9", "IO2GroupBox"}}) {
        SCOPED_TRACE(rule);
        // Entry 1 would take channel 2 if its row were shown; the hidden row overrides it.
        f.Select("I/O2 Mode", 1);
        f.Find(row)->SetVisible(false);
        f.Find(box)->SetVisible(false);
        f.Find("IOTab")->SetVisible(false);
        f.Run(rule);
        EXPECT_TRUE(f.Find(box)->IsShown());
        EXPECT_FALSE(f.Find("IOTab")->IsShown());
        // Shown again, so that the next round has only its own row hidden.
        f.Find(row)->SetVisible(true);
    }
}

// One run of the second channel's mode rule also applies the first channel's mode and then lays
// out channel 4. Each stage leaves its own trace: box 2 hidden, box 1 shown, and box 4 at 35 + 25
// = 60 with row 6.
TEST_P(DioLayout, ModeChainGoesFromSecondChannelToFirstToFourth)
{
    f.Find("ActivateHorizontalLayout9")->SetVisible(true);
    f.Select("I/O2 Mode", 1);
    f.Select("I/O1 Mode", 0);
    f.SelectText("DIO4 workmode", f.WorkMode(4));
    // Box 1 must start hidden: it is the change to shown that posts RULE_DIO1.
    f.SetRows({"IO1GroupBox"}, false);
    f.Find("IOTab")->SetVisible(false);
    f.Run(RULE_IO2_MODE);
    EXPECT_FALSE(f.Find("IO2GroupBox")->IsShown());
    EXPECT_TRUE(f.Find("IO1GroupBox")->IsShown());
    EXPECT_EQ(f.Height("IO4GroupBox"), 60);  // channel 4 laid out as the chain's last step
    EXPECT_TRUE(f.Find("IOLayout4.6")->IsShown());
    EXPECT_TRUE(f.Find("IOTab")->IsShown());
    EXPECT_EQ(f.posted, (std::vector<std::pair<int, long>>{{RULE_DIO1, 0}}));  // from showing "IO1GroupBox"

    // Without "I/O1 Mode" the chain ends after the second channel, with the closing step only.
    f.Find("I/O1 Mode")->SetName("");
    f.SelectText("DIO4 workmode", f.WorkMode(7));
    f.Select("I/O2 Mode", 0);
    f.Run(RULE_IO2_MODE);
    EXPECT_TRUE(f.Find("IO2GroupBox")->IsShown());
    // Work mode 7 would also give 60, so the height alone does not tell. Row 7 staying hidden
    // shows that channel 4 was not laid out again.
    EXPECT_EQ(f.Height("IO4GroupBox"), 60);
    EXPECT_FALSE(f.Find("IOLayout4.7")->IsShown());
}

TEST_P(DioLayout, DataFormatEmptiesTheTextsOfItsChannelOnly)
{
    // The four texts the rule empties. The SMS number of the same channel is not one of them and
    // has to survive.
    const char* const suffixes[] = {" query command", " output control result", " high level information",
                                    " low level information"};
    for (int n = 1; n <= 3; ++n)
        for (const char* s : suffixes) f.Find("DIO" + std::to_string(n) + s)->SetText("x");
    f.Find("DIO2 SMS number")->SetText("x");
    // The argument is the channel number counted from 1, so 2 empties the texts of DIO2 and leaves
    // those of its neighbours 1 and 3.
    f.Run(RULE_DATA_FORMAT, 2);
    f.Run(RULE_CLEAR_CHANNEL_TEXTS, 9);  // no such channel
    for (int n = 1; n <= 3; ++n)
        for (const char* s : suffixes)
            EXPECT_EQ(f.Find("DIO" + std::to_string(n) + s)->GetText(), n == 2 ? "" : "x") << n << s;
    EXPECT_EQ(f.Find("DIO2 SMS number")->GetText(), "x");
}

// Runs every test once per language, with the language name as the ending of the test's name.
INSTANTIATE_TEST_SUITE_P(Languages, DioLayout, ::testing::Values(0, 1), [](const ::testing::TestParamInfo<int>& info) {
    return std::string(info.param == 0 ? "English" : "Chinese");
});

}  // namespace
