// What the layout decides for Save: a parameter the rules hide is not written, a page the device
// lacks is not written.
#include "FrameFixture.h"

#include <set>

#include "params/ValueDomains.h"
#include "tools/sim/SimConsole.h"

namespace {

class LayoutWriteTest : public FrameFixture {
protected:
    void Settle()
    {
        ASSERT_TRUE(PumpUntil([&] { return m_loop.PendingPostCount() == 0; }));
    }

    // As a read-back of a device with these values fills the form.
    void Fill(const std::vector<std::pair<std::string, std::string>>& values)
    {
        SimOptions device;
        for (const auto& [name, value] : values) {
            if (name == "Device Type") device.deviceType = value;
            else device.initialValues.emplace_back(name, value);
        }
        ASSERT_TRUE(
            m_frame->TakeConfigurationReply(CSimConsole(device, CSimConsole::Clock::now()).ShowReply()).Complete());
        Settle();
    }
    // The parameters a Save would write now.
    std::set<std::string> Written()
    {
        std::set<std::string> names;
        for (const PlannedWrite& write : m_frame->PlanSave().writes) names.insert(write.name);
        return names;
    }
    void Choose(const std::string& name, int index)
    {
        ASSERT_TRUE(Combo(name)->SelectItem(index)) << name;
        Settle();
    }
};

TEST_F(LayoutWriteTest, ParametersOfRowsTheRulesHideAreNotWritten)
{
    CreateFrame(false);
    Fill({{"Device Type", "6350-L"}, {"ThePPPauthentication", "3"}, {"DIO1 workmode", "3"}, {"LCP ECHO", "1"}});
    // Each edit sits in a row that the device's modes hide, but for the last two.
    const std::pair<const char*, const char*> edits[] = {
        {"ListenPort", "6001"},                 // a client has no listen port
        {"Secondary Server's Ip", "10.0.0.9"},  // three servers: no backup server
        {"PhoneNO.", "123"},                    // the transparent mode's other rows
        {"DIO1 upper threshold", "99"},         // channel 1 maps a center
        {"ALARM Act Time", "10"},               // activation AUTO
        {"Server3's Ip", "10.0.0.3"},           // shown
        {"Lcp echo interval", "31"},            // shown
    };
    for (const auto& [name, value] : edits) Find(name)->SetText(value);
    EXPECT_EQ(Written(), (std::set<std::string>{"Server3's Ip", "Lcp echo interval"}));

    // Once a rule shows the row, its parameter goes out with the next Save (with the selectors).
    Choose("ThePPPauthentication", 1);
    Choose("DIO1 workmode", 6);
    EXPECT_EQ(Written(), (std::set<std::string>{"ThePPPauthentication", "Secondary Server's Ip", "DIO1 workmode",
                                                "DIO1 upper threshold", "Lcp echo interval"}));
}

TEST_F(LayoutWriteTest, DeviceTypeDecidesWhichPagesAreWritten)
{
    struct Case {
        const char* type;
        std::set<std::string> written;
    };
    const Case cases[] = {
        {"6350_E", {"Access Point Name"}},
        {"6350-L", {"Access Point Name", "DIO2 workmode", "LORA ID"}},
        {"6350-Z", {"Access Point Name", "DIO2 workmode", "ZigBee_NetworkID"}},
    };
    CreateFrame(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Fill({{"Device Type", c.type}});
        EXPECT_EQ(m_frame->Tabs()[TAB_IO].available, std::string(c.type) != "6350_E");
        EXPECT_EQ(Find("IOTab")->IsShown(), std::string(c.type) != "6350_E");
        Combo("DIO2 workmode")->SelectItem(2);
        Settle();
        Find("LORA ID")->SetText("77");
        Find("ZigBee_NetworkID")->SetText("BEEF");
        Find("Access Point Name")->SetText("apn.example");
        EXPECT_EQ(Written(), c.written);
    }
}

// The same through a real read-back and write against the simulated device: the device's DIO
// settings stay as they were.
TEST_F(LayoutWriteTest, ReadBackFromAnEVariantWritesNoDioSetting)
{
    SimOptions options;
    options.deviceType = "6350_E";
    StartDevice(options);
    CreateFrame();
    OpenAndLogIn();
    ASSERT_TRUE(PumpUntil([&] { return Find("Load")->IsEnabled(); }));
    Click("Load");
    ASSERT_TRUE(PumpUntil([&] { return m_frame->Parameters().ParameterAt("Device Type").value == "6350_E"; },
                          std::chrono::seconds(30)))
        << LogText();
    ASSERT_TRUE(PumpUntil([&] { return Find("Save")->IsEnabled() && m_loop.PendingPostCount() == 0; }));
    EXPECT_FALSE(m_frame->Tabs()[TAB_IO].available);
    EXPECT_FALSE(Find("IOTab")->IsShown());

    const std::string threshold = m_device->Value("DIO3 upper threshold");
    Combo("DIO3 workmode")->SelectItem(6);
    Settle();
    Find("DIO3 upper threshold")->SetText("1234");
    Find("Access Point Name")->SetText("apn.example");
    Click("Save");
    ASSERT_TRUE(
        PumpUntil([&] { return m_device->Value("Access Point Name") == "apn.example"; }, std::chrono::seconds(30)))
        << LogText();
    EXPECT_EQ(m_device->Value("DIO3 upper threshold"), threshold);
    EXPECT_EQ(m_device->Value("DIO3 workmode"), "0");
}

// A device in another protocol read after a transparent one: the settings the transparent read hid
// are shown again and written, and only what the user changed.
TEST_F(LayoutWriteTest, AModbusDeviceReadAfterATransparentOneShowsAndWritesItsSettings)
{
    StartDevice();
    CreateFrame();
    OpenAndLogIn();
    const auto read = [&](const std::string& protocol) {
        ASSERT_TRUE(PumpUntil([&] { return Find("Load")->IsEnabled(); }));
        Click("Load");
        ASSERT_TRUE(PumpUntil([&] { return !Find("Load")->IsEnabled(); }));
        ASSERT_TRUE(PumpUntil([&] { return Find("Load")->IsEnabled() && m_frame->Jobs().size() == 0; },
                              std::chrono::seconds(30)))
            << LogText();
        Settle();
        ASSERT_EQ(m_frame->Parameters().ParameterAt("Protocolmodel").value, protocol);
    };
    const char* const rows[] = {"ModeHorizontalLayout1", "ModeHorizontalLayout1.1", "ModeHorizontalLayout1.2",
                                "ModeLayout1.1", "ModeLayout1.2"};
    read("CUST");
    for (const char* row : rows) EXPECT_FALSE(Find(row)->IsVisible()) << row;
    EXPECT_FALSE(m_frame->Parameters().ParameterAt("sms Phone2 No").inUse);

    m_device->SetValue("Protocolmodel", "MODBUS");
    m_device->SetValue("sms Phone2 No", "13900000002");
    read("MODBUS");
    for (const char* row : rows) EXPECT_TRUE(Find(row)->IsVisible()) << row;
    EXPECT_EQ(Find("sms Phone2 No")->GetText(), "13900000002");

    const std::size_t from = m_device->Transcript().size();
    Find("Modem'sID number")->SetText("4242");
    Find("PhoneNO.")->SetText("13700000001");
    Find("sms Phone2 No")->SetText("13700000002");
    Combo("Show Phone NO")->SelectItem(1);
    Settle();
    Click("Save");
    ASSERT_TRUE(PumpUntil([&] { return m_device->Value("sms Phone2 No") == "13700000002"; }, std::chrono::seconds(30)))
        << LogText();
    ASSERT_TRUE(PumpUntil([&] { return m_frame->Jobs().size() == 0 && !m_frame->WriteRunActive(); }));
    Click("Save");  // nothing left to write
    Pump(std::chrono::milliseconds(300));
    const std::vector<std::string> all = m_device->Transcript();
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(from), all.end()),
              (std::vector<std::string>{"AT+IDNT=4242", "AT+PHON=13700000001", "AT+PHONENOSHOW=1",
                                        "AT+PHONE2=13700000002", "AT+SHOW"}));
    EXPECT_EQ(m_device->Value("Protocolmodel"), "MODBUS");
}

}  // namespace
