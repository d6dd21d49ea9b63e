// Writing through the frame against the simulated device: Save sends what changed and only
// that, as the device's transcript shows.
#include "FrameFixture.h"

#include <algorithm>

namespace {

class WriteSessionTest : public FrameFixture {
protected:
    // Opens, logs in and reads the device into the form.
    void ReadDevice()
    {
        OpenAndLogIn();
        ASSERT_TRUE(PumpUntil([&] { return Idle(); }));
        Click("Load");
        ASSERT_TRUE(PumpUntil([&] { return !Find("Load")->IsEnabled(); }));
        ASSERT_TRUE(PumpUntil([&] { return Idle(); }, std::chrono::seconds(30))) << LogText();
        ASSERT_FALSE(m_frame->Parameters().ParameterAt("Device Type").value.empty()) << LogText();
    }
    bool Idle() { return Find("Load")->IsEnabled() && m_frame->Jobs().size() == 0; }

    // The device's command lines that start with prefix.
    std::vector<std::string> Sent(const std::string& prefix)
    {
        std::vector<std::string> lines;
        for (const std::string& line : m_device->Transcript())
            if (line.rfind(prefix, 0) == 0) lines.push_back(line);
        return lines;
    }
    // Clicks Save; how many jobs it queued.
    std::uint64_t Save()
    {
        const std::uint64_t before = m_frame->Jobs().LastSerial();
        Click("Save");
        return m_frame->Jobs().LastSerial() - before;
    }
    bool SaveQueuesNothing()
    {
        const std::size_t lines = m_device->Transcript().size();
        const bool none = Save() == 0;
        Pump(std::chrono::milliseconds(300));
        return none && m_device->Transcript().size() == lines;
    }
};

TEST_F(WriteSessionTest, ReadThenSaveSendsNothingAndAChangeOnceUntilTheDeviceTakesIt)
{
    SimOptions options;
    options.initialValues = {{"LORA ID", "4711"}};
    StartDevice(options);
    CreateFrame();
    ReadDevice();
    ASSERT_EQ(Find("LORA ID")->GetText(), "4711");
    EXPECT_TRUE(SaveQueuesNothing()) << LogText();

    Find("LORA ID")->SetText("1024");
    ASSERT_EQ(Save(), 1u);
    const std::string accepted = GetLangText("WorkerJobThreadProc", "SaveSuccess", "\r\n");
    ASSERT_TRUE(PumpUntil([&] { return LogText().find(accepted) != std::string::npos && Idle(); })) << LogText();
    EXPECT_EQ(Sent("AT+LID"), std::vector<std::string>{"AT+LID=1024"});
    EXPECT_EQ(m_device->Value("LORA ID"), "1024");
    EXPECT_EQ(m_frame->Parameters().ParameterAt("LORA ID").value, "1024");
    EXPECT_TRUE(SaveQueuesNothing()) << LogText();
}

TEST_F(WriteSessionTest, ARefusedValueIsTriedAgainAndALineBreakIsNeverSent)
{
    StartDevice();
    CreateFrame();
    ReadDevice();
    Find("LORA Power")->SetText("99");  // above the device's limit
    Find("Access Point Name")->SetText("cmnet\r\nAT+FACTORY");
    Click("Save");
    const std::string refused = GetLangText("WorkerJobThreadProc", "SaveError", "\r\n");
    ASSERT_TRUE(PumpUntil([&] { return LogText().find(refused) != std::string::npos && Idle(); })) << LogText();
    EXPECT_EQ(Sent("AT+LPR"), std::vector<std::string>{"AT+LPR=99"});
    EXPECT_TRUE(Sent("AT+APN").empty());
    EXPECT_TRUE(Sent("AT+FACTORY").empty());
    std::string line = GetLangText("SaveChanges", "ControlCharacter", "\r\n");
    line.replace(line.find("%s"), 2, "Access Point Name");
    EXPECT_NE(LogText().find(line), std::string::npos) << LogText();

    Click("Save");
    ASSERT_TRUE(PumpUntil([&] { return Sent("AT+LPR").size() == 2 && Idle(); })) << LogText();
}

}  // namespace
