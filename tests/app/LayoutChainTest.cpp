// Chains of layout rules through the frame: selections raise notifications, the rules they
// request run later in posting order and request further rules in turn.
#include "FrameFixture.h"
#include "form/LayoutRuleIds.h"

namespace {

// Checks that one user-like selection sets off the whole chain of layout rules and leaves the form
// in the right end state. A test first puts the combos into a starting state without notifying,
// then makes a choice that does notify and pumps the message loop until nothing is queued. Only
// then does it look at row visibility, group box heights and combo selections, since a rule that
// is still queued would leave a half-finished layout. The frame is created without a device, so
// whatever the rules read comes from what the test itself has set.
class LayoutChainTest : public FrameFixture {
protected:
    // The base fixture must be ready before the frame exists. The last step drains what creating
    // the frame posted, so that no start-up rule runs later over a test's presets.
    void SetUp() override
    {
        FrameFixture::SetUp();
        CreateFrame(false);
        Settle();
    }
    // Runs the loop until no request is left.
    void Settle()
    {
        // A rule posts its follow-up rules while it runs, so the count reaches zero only when the
        // chain has ended. A failure here returns from this helper alone; the calling test goes
        // on.
        ASSERT_TRUE(PumpUntil([&] { return m_loop.PendingPostCount() == 0; }));
    }
    // A starting state: no notification, so no rule.
    void Preset(const std::string& name, int index)
    {
        ASSERT_TRUE(Combo(name)->SelectItem(index, false, false)) << name;
    }
    // As the user would: the notification requests the rule.
    void Choose(const std::string& name, int index)
    {
        ASSERT_TRUE(Combo(name)->SelectItem(index)) << name;
        Settle();
    }
    // Gives the index of the first item with this text, or appends such an item and gives the last
    // index. A test can therefore select a value that the combo does not list yet.
    int IndexOf(const std::string& name, const std::string& text)
    {
        CComboUI* combo = Combo(name);
        for (int i = 0; i < combo->GetCount(); ++i)
            if (combo->GetItemAt(i)->GetText() == text) return i;
        auto* item = new CListLabelElementUI;
        item->SetText(text);
        combo->Add(item);
        return combo->GetCount() - 1;
    }
    int Height(const std::string& name) { return Find(name)->GetFixedHeight(); }
    bool Shown(const std::string& name) { return Find(name)->IsShown(); }
    // The key is the number in the language entry, not a combo index: 4 looks up "Text4". The
    // result goes through IndexOf to become an index.
    std::string WorkMode(int key) { return GetLangText("DIO workmode", "Text" + std::to_string(key)); }
};

TEST_F(LayoutChainTest, TransparentClientModeLaysOutActivationServersAndChannels)
{
    Preset("DeviceModel", 0);
    Preset("RegistrationAndHeart", 1);
    Preset("ActivateMethod", IndexOf("ActivateMethod", "DATA"));
    Preset("ThePPPauthentication", IndexOf("ThePPPauthentication", "3"));
    Preset("DIO1 workmode", IndexOf("DIO1 workmode", WorkMode(4)));
    // Hidden by hand first, so that finding it shown later proves the activation rule ran.
    Find("ActivateHorizontalLayout2")->SetVisible(false);

    Choose("Protocolmodel", IndexOf("Protocolmodel", "TRNS"));
    EXPECT_EQ(Height("ModeGroupBox"), 185);
    EXPECT_TRUE(Shown("ActivateHorizontalLayout2")) << "RULE_ACTIVATION";
    EXPECT_EQ(Height("ActivateGroupBox"), 110);
    EXPECT_TRUE(Shown("ServiceHorizontalLayout3")) << "RULE_SERVERS";
    EXPECT_EQ(Height("ServiceGroupBox"), 135);
    EXPECT_TRUE(Shown("IOLayout1.6")) << "RULE_DIO1, from RULE_ACTIVATION";
    EXPECT_EQ(Height("IO1GroupBox"), 60);
    EXPECT_FALSE(Shown("IOTab")) << "no device with I/O read yet";
}

TEST_F(LayoutChainTest, MixedActivationBringsBothIoModesToBearThenChannelFour)
{
    Find("ActivateHorizontalLayout9")->SetVisible(true);
    // Index 1 makes the chain hide channel 2's box, while I/O1 Mode at 0 leaves channel 1's box
    // shown. Choosing 0 at the end brings channel 2 back.
    Preset("I/O2 Mode", 1);
    Preset("I/O1 Mode", 0);
    Preset("DIO4 workmode", IndexOf("DIO4 workmode", WorkMode(7)));
    Find("IO1GroupBox")->SetVisible(false);

    Choose("ActivateMethod", IndexOf("ActivateMethod", "MIXD"));
    EXPECT_EQ(Height("ActivateGroupBox"), 185);
    EXPECT_FALSE(Shown("IO2GroupBox")) << "I/O2 Mode uses channel 2";
    EXPECT_TRUE(Shown("IO1GroupBox"));
    EXPECT_TRUE(Shown("IOLayout4.7"));
    EXPECT_EQ(Height("IO4GroupBox"), 60);
    EXPECT_FALSE(m_frame->Parameters().ParameterAt("DIO2 workmode").inUse);

    Choose("I/O2 Mode", 0);  // the chain again, from the user's choice
    EXPECT_TRUE(Shown("IO2GroupBox"));
}

TEST_F(LayoutChainTest, ChosenActivationChannelStaysAloneHoweverOftenTheRuleRuns)
{
    // Selection index 2 means DIO3. The rule gives DIO3 item 4 and puts DIO1, which held item 4,
    // back to 0; DIO5 keeps its 3, and the untouched combos stay at -1, no selection.
    Preset("IO activation methods", 0);
    Preset("I/O selection", 2);
    Preset("DIO1 workmode", 4);
    Preset("DIO5 workmode", 3);
    Choose("ActivateMethod", IndexOf("ActivateMethod", "DIO"));
    auto modes = [&] {
        std::vector<int> m;
        for (int k = 1; k <= 5; ++k) m.push_back(Combo("DIO" + std::to_string(k) + " workmode")->GetCurSel());
        return m;
    };
    EXPECT_EQ(modes(), (std::vector<int>{0, -1, 4, -1, 3}));
    EXPECT_TRUE(Shown("ActivateHorizontalLayout5"));
    EXPECT_EQ(Height("IO3GroupBox"), 35);  // laid out for its new mode
    EXPECT_EQ(Height("IO5GroupBox"), 60);

    // These requests only queue up here and run while the next choice settles. Repeating the rule
    // must not move or clear a mode again.
    for (int i = 0; i < 4; ++i) m_frame->PostMessage(UM_APPLY_LAYOUT, RULE_IO_SELECTION, 0);
    Choose("IO activation methods", 1);
    Choose("IO activation methods", 0);
    Settle();
    EXPECT_EQ(modes(), (std::vector<int>{0, -1, 4, -1, 3}));
    Choose("I/O selection", 0);
    EXPECT_EQ(modes(), (std::vector<int>{4, -1, 0, -1, 3}));
}

TEST_F(LayoutChainTest, ZeroServersGoBackToOneUnlessTheModelIsTheGpsOne)
{
    // Starting from 4 makes the final 1 the rule's own work, being neither the earlier count nor
    // the chosen 0.
    Choose("ThePPPauthentication", IndexOf("ThePPPauthentication", "4"));
    m_frame->Parameters().ParameterAt("Device Type").value = "6350-L";
    Choose("ThePPPauthentication", IndexOf("ThePPPauthentication", "0"));
    const auto boxes = m_dialogs.GetBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, GetLangText("Notify", "ServerCount"));
    EXPECT_EQ(boxes[0].caption, "6350_E");  // no device with I/O read
    EXPECT_EQ(boxes[0].icon, MessageBoxIcon::None);
    EXPECT_EQ(Combo("ThePPPauthentication")->GetText(), "1");
    EXPECT_EQ(Height("ServiceGroupBox"), 110);
    EXPECT_EQ(Height("ServiceGroupBox2"), 110);
    EXPECT_TRUE(Shown("ServiceHorizontalLayout1"));

    // Emptied so that the check below sees only boxes raised by the second choice of 0.
    m_dialogs.Clear();
    m_frame->Parameters().ParameterAt("Device Type").value = "6350-M5r20";
    Choose("ThePPPauthentication", IndexOf("ThePPPauthentication", "0"));
    EXPECT_TRUE(m_dialogs.GetBoxes().empty());
    EXPECT_EQ(Combo("ThePPPauthentication")->GetText(), "0");
    EXPECT_EQ(Height("ServiceGroupBox"), 60);
    EXPECT_FALSE(Shown("ServiceHorizontalLayout0"));
}

}  // namespace
