// What cannot be undone is asked for first: the factory reset, and edits not yet written when
// the window closes, the language changes or the port closes. "No" leaves everything as it was.
#include "FrameFixture.h"

#include "app/Confirmations.h"

#include <algorithm>

namespace {

// Drives the frame against a simulated device and checks when a question is put and what a refusal
// leaves untouched. Both tests first open the port, log in and read the configuration, then
// trigger an action with no answer queued, which counts as a no, and compare state before and
// after. Only then is a yes queued and the same kind of action expected to go through. The
// recorded questions accumulate over a test, so their count shows whether an action asked.
class ConfirmationsTest : public FrameFixture {
protected:
    void ReadDevice()
    {
        OpenAndLogIn();
        ASSERT_TRUE(PumpUntil([&] { return Idle(); }));
        Click("Load");
        // Waiting for the button to go off first proves the read has begun; otherwise the idle
        // check below could pass on the state from before the click.
        ASSERT_TRUE(PumpUntil([&] { return !Find("Load")->IsEnabled(); }));
        ASSERT_TRUE(PumpUntil([&] { return Idle() && m_frame->HasConfiguration(); }, std::chrono::seconds(30)))
            << LogText();
    }
    bool Idle() { return Find("Load")->IsEnabled() && m_frame->Jobs().size() == 0; }
    std::vector<CHeadlessDialogs::Shown> Questions() { return m_dialogs.GetQuestions(); }
};

TEST_F(ConfirmationsTest, FactoryResetAsksNamingTheModelAndPort)
{
    SimOptions options;
    options.deviceType = "6350_E";
    options.initialValues = {{"LORA ID", "4711"}};
    StartDevice(options);
    CreateFrame();
    ReadDevice();

    // An unchanged last serial after the refusal shows that no job was queued, not even one
    // already finished.
    const std::uint64_t before = m_frame->Jobs().LastSerial();
    Click("RestoreFactory");  // nothing queued: no
    ASSERT_EQ(Questions().size(), 1u);
    const std::string text = Questions()[0].text;
    EXPECT_NE(text.find("6350_E"), std::string::npos) << text;
    EXPECT_NE(text.find(m_device->SlavePath()), std::string::npos) << text;
    EXPECT_EQ(Questions()[0].yes, GetLangText("Confirm", "FactoryYes"));
    EXPECT_EQ(m_frame->Jobs().LastSerial(), before);

    m_dialogs.QueueAsk(true);
    Click("RestoreFactory");
    // The value starts as 4711, so reading 1 here means the reset has reached the device.
    ASSERT_TRUE(PumpUntil([&] { return m_device->Value("LORA ID") == "1"; })) << LogText();
    const std::vector<std::string> transcript = m_device->Transcript();
    EXPECT_EQ(std::count(transcript.begin(), transcript.end(), "AT+FACTORY"), 1);
}

TEST_F(ConfirmationsTest, EditsNotWrittenAreKeptUnlessTheUserLetsThemGo)
{
    StartDevice();
    CreateFrame();
    std::vector<std::string> launched;
    // Records the program instead of starting it, so an empty list proves the refused language
    // change launched nothing.
    m_frame->SetRelauncher([&](const std::string& program) {
        launched.push_back(program);
        return true;
    });
    ReadDevice();

    // Nothing changed: nothing to ask.
    EXPECT_TRUE(m_frame->MayDiscardEdits());
    EXPECT_TRUE(Questions().empty());

    Find("LORA ID")->SetText("99");
    struct Way {
        const char* what;
        std::function<void()> act;
        std::function<bool()> kept;
    };
    const Way ways[] = {
        {"close button", [&] { Click("closebtn"); }, [&] { return !m_loop.HasEnded(); }},
        {"window manager", [&] { m_frame->SendMessage(WM_CLOSE); }, [&] { return !m_loop.HasEnded(); }},
        {"language", [&] { Combo("Language")->SelectItem(1); },
         [&] { return launched.empty() && Combo("Language")->GetCurSel() == 0; }},
        {"port", [&] { Click("Open"); }, [&] { return m_frame->Port().IsOpen(); }},
    };
    std::size_t asked = Questions().size();
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        way.act();  // the answer is no
        Pump(std::chrono::milliseconds(20));
        // The count grows by exactly one per way, from 0 to 4 over the loop, so a missing or a
        // doubled question fails.
        ASSERT_EQ(Questions().size(), ++asked);
        EXPECT_EQ(Questions().back().text, FillPlace(GetLangText("Confirm", "DiscardOne"), "count", "1"));
        EXPECT_TRUE(way.kept());
        EXPECT_EQ(Find("LORA ID")->GetText(), "99");
    }

    m_dialogs.QueueAsk(true);
    Click("Open");
    EXPECT_FALSE(m_frame->Port().IsOpen());
    EXPECT_TRUE(PumpUntil([&] { return !m_device->InSettingMode(); }));
    EXPECT_EQ(m_device->Transcript().back(), "at+quit");
    // Nothing to write any more without a device: the window closes without a word.
    m_frame->SendMessage(WM_CLOSE);
    m_loop.DrainOnce();
    EXPECT_TRUE(m_loop.HasEnded());
    // Four refusals plus the accepted close make five; closing the window added none.
    EXPECT_EQ(Questions().size(), asked + 1);
}

}  // namespace
