// A Chinese device through the frame: its texts in GBK are read into the form as Chinese, an
// unchanged Save writes nothing, a changed text goes out in GBK, and the log shows text.
#include "FrameFixture.h"

#include "form/TabTable.h"
#include "params/SavePass.h"

namespace {

const std::string kGbkHigh = "\xB8\xDF\xB5\xE7\xC6\xBD";  // 高电平
const std::string kGbkLow = "\xB5\xCD\xB5\xE7\xC6\xBD";   // 低电平

class DeviceTextSessionTest : public FrameFixture {
protected:
    void ReadDevice(const std::vector<std::pair<std::string, std::string>>& values)
    {
        SimOptions options;
        options.initialValues = values;
        StartDevice(options);
        CreateFrame();
        OpenAndLogIn();
        ASSERT_TRUE(PumpUntil([&] { return Idle(); }));
        Click("Load");
        // The read is over once the table holds the device's type and the worker is idle again.
        ASSERT_TRUE(PumpUntil([&] { return !m_frame->Parameters().ParameterAt("Device Type").value.empty() && Idle(); },
                              std::chrono::seconds(30)))
            << LogText();
        ASSERT_TRUE(PumpUntil([&] { return m_loop.PendingPostCount() == 0; }));
    }
    // The worker idle and a run of writes over, its check included.
    bool Idle() { return Find("Load")->IsEnabled() && m_frame->Jobs().size() == 0 && !m_frame->WriteRunActive(); }

    // Clicks Save and waits until its writes are answered; the device's lines since then.
    std::vector<std::string> SaveAndWait()
    {
        const std::size_t from = m_device->Transcript().size();
        Click("Save");
        EXPECT_TRUE(PumpUntil([&] { return Idle(); })) << LogText();
        Pump(std::chrono::milliseconds(200));
        const std::vector<std::string> all = m_device->Transcript();
        return std::vector<std::string>(all.begin() + static_cast<long>(from), all.end());
    }
    // What the user typed, as the renderer hands it to the model (the page need not be shown).
    void Type(const std::string& name, const std::string& text)
    {
        ASSERT_NE(Find(name), nullptr) << name;
        Find(name)->SetText(text);
    }
    bool Writable(const std::string& name)
    {
        return IsWritable(m_frame->Parameters().ParameterAt(name), m_frame->OfferedPages());
    }
};

TEST_F(DeviceTextSessionTest, GbkTextsReadAsChineseAndOnlyAChangedOneGoesOutInGbk)
{
    ReadDevice({{"DIO1 workmode", "1"},
                {"DIO1 protocol", "1"},
                {"DIO1 high level information", kGbkHigh},
                {"DIO1 low level information", kGbkLow},
                {"Center call number", "*99\xC6"}});
    ASSERT_TRUE(Writable("DIO1 high level information") && Writable("DIO1 low level information") &&
                Writable("Center call number"));
    // The table keeps the device's bytes; the form shows text, a byte that is no GBK escaped.
    EXPECT_EQ(m_frame->Parameters().ParameterAt("DIO1 high level information").value, kGbkHigh);
    EXPECT_EQ(Find("DIO1 high level information")->GetText(), "高电平");
    EXPECT_EQ(Find("DIO1 low level information")->GetText(), "低电平");
    EXPECT_EQ(Find("Center call number")->GetText(), "*99\\xC6");
    EXPECT_NE(LogText().find("DIO1 high level information: 高电平"), std::string::npos) << LogText();

    EXPECT_EQ(SaveAndWait(), std::vector<std::string>{}) << "an unchanged Save";

    Type("DIO1 high level information", "水位高");
    // The write, then the read that checks it.
    EXPECT_EQ(SaveAndWait(), (std::vector<std::string>{"AT+DIOHIGHINFO1=\xCB\xAE\xCE\xBB\xB8\xDF", "AT+SHOW"}));
    EXPECT_EQ(m_frame->Parameters().ParameterAt("DIO1 high level information").value, "\xCB\xAE\xCE\xBB\xB8\xDF");
    EXPECT_NE(LogText().find("AT+DIOHIGHINFO1=水位高"), std::string::npos) << LogText();
    EXPECT_EQ(SaveAndWait(), std::vector<std::string>{}) << "the device took it";

    // A character GBK lacks: nothing goes out, and the log names the setting and the character.
    Type("DIO1 low level information", "水位한");
    EXPECT_EQ(SaveAndWait(), std::vector<std::string>{});
    EXPECT_NE(LogText().find("\"DIO1 low level information\" holds \"한\""), std::string::npos) << LogText();
}

}  // namespace
