// The Save pass on the real skin in both languages: the form shows a device read back, one or
// two controls are changed, and the queued commands are compared.
#include "params/SavePass.h"

#include <gtest/gtest.h>

#include <variant>

#include "form/TabTable.h"
#include "params/FormFill.h"
#include "params/ValueDomains.h"
#include "tests/form/RealSkinForm.h"
#include "tests/support/RealLanguage.h"

namespace {

using Values = std::vector<std::pair<std::string, std::string>>;

// A control set by the user: an item index (-1 clears) or an edit's text.
struct Change {
    std::string name;
    // The held type decides how Apply sets the control: an int selects a combobox item, a string
    // becomes the control's text.
    std::variant<int, std::string> to;
};

// One round of read, change and Save. The device values are what the read shows, the changes are
// applied in turn, and the commands are what the second Save must queue.
struct SaveCase {
    const char* what;
    Values device;  // over the factory defaults
    std::vector<Change> changes;
    // Complete command texts with their CR LF, in queue order. That order follows the table's
    // names and not the order of the changes.
    std::vector<std::string> commands;
    const char* logKey = nullptr;  // "Notify/NBBandError" or "SaveChanges/ControlCharacter"
    // Rows switched off after the read, so that a changed control of theirs queues nothing.
    std::vector<std::string> notInUse = {};
    std::vector<std::string> logFill = {"Access Point Name"};  // the log line's "%s" in turn
};

// Runs each test once per language, on one form and one table. A test calls Read to bring both to
// a known state, changes controls, then calls Save and compares what was queued; table, tabs and
// bg36 carry over between these calls.
class SavePass : public ::testing::TestWithParam<int> {
protected:
    // A fatal failure here makes gtest skip the test body, so the tests can use the form and its
    // controls without checking the setup again.
    void SetUp() override
    {
        ASSERT_TRUE(m_lang.ok());
        form = BuildRealSkin(GetParam());
        ASSERT_NE(form->GetRoot(), nullptr);
        table.BuildParameterTable();
    }

    // The table holds the device's values and the form shows them, as after a read.
    void Read(const Values& device)
    {
        // Resets every row first, so neither a value nor a cleared in-use flag is left over from
        // an earlier case. Rows without a value domain start empty.
        for (auto& [name, row] : table) {
            const ValueDomain* d = FindValueDomain(name);
            row.value = d ? d->factoryDefault : "";
            row.inUse = true;
        }
        // A value goes to every row of its command, as the reply carries it on one line.
        for (const auto& [name, value] : device) {
            // For example, a value for DIO1 workmode also reaches I/O1 Mode, because both rows
            // carry AT+DIOWORKMODE1. Setting one of them alone would make the form disagree with
            // itself and the first Save could queue a write.
            const std::string command = table.ParameterAt(name).command;
            // Set by name as well, because the loop below passes over rows whose command is empty.
            table.ParameterAt(name).value = value;
            // Rows without a command, such as Device Type and I/O selection, have nothing in
            // common; without the check for an empty command they would take each other's values.
            for (auto& [other, row] : table)
                if (!command.empty() && row.command == command) row.value = value;
        }
        // Pages are opened again on each read, before the fill reports the radio page through its
        // callback, so the choice made for an earlier case does not persist.
        for (TabRecord& tab : tabs) tab.available = true;
        int ioModel = 0;
        FormFillContext fill{
            .form = *form, .table = table, .bg36 = bg36, .ioModel = ioModel, .offerPages = [this](RadioPage radio) {
                OfferRadioPage(tabs, radio);
            }};
        FillFormFromTable(fill);
    }

    // Sets one control as a user would. The assertions return from this helper alone, so after a
    // failed change the calling test still goes on to its Save.
    void Apply(const Change& change)
    {
        CControlUI* control = form->FindControl(change.name);
        ASSERT_NE(control, nullptr) << change.name;
        if (const int* index = std::get_if<int>(&change.to)) {
            auto* combo = dynamic_cast<CComboUI*>(control);
            ASSERT_NE(combo, nullptr) << change.name;
            // A false return from SelectItem is accepted if the wanted item is the current one
            // anyway; with -1 this means that nothing is selected.
            ASSERT_TRUE(combo->SelectItem(*index) || combo->GetCurSel() == *index) << change.name << " " << *index;
        } else {
            control->SetText(std::get<std::string>(change.to));
        }
    }

    // Runs one Save pass and returns the queued command texts. The full records stay in writes and
    // the messages in log until the next call, which clears both first so that two passes in a row
    // can be told apart.
    std::vector<std::string> Save()
    {
        writes.clear();
        log.clear();
        SaveContext ctx{.form = *form,
                        .table = table,
                        .pageAvailable = [this](int page) { return IsPageAvailable(tabs, page); },
                        .queueWrite = [this](const PlannedWrite& write) { writes.push_back(write); },
                        .postLog = [this](const std::string& text) { log.push_back(text); }};
        SaveChanges(ctx);
        std::vector<std::string> commands;
        for (const PlannedWrite& write : writes) commands.push_back(write.command);
        return commands;
    }

    RealLanguage m_lang{GetParam()};
    std::unique_ptr<CPaintManagerUI> form;
    CParameterTable table;
    TabTable tabs{};
    bool bg36 = false;
    std::vector<PlannedWrite> writes;
    std::vector<std::string> log;
};

TEST_P(SavePass, ChangedControlsQueueTheDeviceValueByTheirRule)
{
    // In the mirror case DIO1 workmode sorts before I/O1 Mode, so its value 2 is queued first and
    // the mirror's 4 second, although the changes are listed the other way round. The same order
    // explains the NBBand cases: rows starting with D and L are queued, while Password and sms
    // Phone1 No come after NBBand and are not. In the last cases "\\xC6" is four typed characters,
    // whereas "\xC6" is a single byte.
    const SaveCase cases[] = {
        {"an edit's text", {}, {{"LORA ID", std::string("1024")}}, {"AT+LID=1024\r\n"}},
        {"TRNS is written as CUST", {{"Protocolmodel", "HTTP"}}, {{"Protocolmodel", 0}}, {"At+PROMODE=CUST\r\n"}},
        {"EXFUN item 1 is 3", {}, {{"EXFUN", 1}}, {"AT+EXFUN=3\r\n"}},
        {"EXFUN cleared queues nothing", {}, {{"EXFUN", -1}}, {}},
        {"no activate method is the empty value", {}, {{"ActivateMethod", -1}}, {"AT+ACTI=\r\n"}},
        {"activate method by name", {}, {{"ActivateMethod", 3}}, {"AT+ACTI=ALARM\r\n"}},
        {"I/O selection writes the channel's work mode", {}, {{"I/O selection", 2}}, {"AT+DIOWORKMODE3=4\r\n"}},
        {"net mode item 1 is 4", {}, {{"net mode", 1}}, {"AT+NETMODE=4\r\n"}},
        {"net mode item 0 is 0", {{"net mode", "5"}}, {{"net mode", 0}}, {"AT+NETMODE=0\r\n"}},
        {"I/O mode item 0 queues nothing", {{"DIO1 workmode", "4"}}, {{"I/O1 Mode", 0}}, {}},
        {"I/O mode item 2 is 5", {}, {{"I/O1 Mode", 2}}, {"AT+DIOWORKMODE1=5\r\n"}},
        {"a mirror and its DIO row write twice, the DIO row first",
         {},
         {{"I/O1 Mode", 1}, {"DIO1 workmode", 2}},
         {"AT+DIOWORKMODE1=2\r\n", "AT+DIOWORKMODE1=4\r\n"}},
        {"binding center item 3 is 4", {}, {{"A serial port binding center", 3}}, {"AT+SERBINDCNT=4\r\n"}},
        {"binding center item 6 is 255", {}, {{"A serial 2 port binding center", 6}}, {"AT+SERBINDCNT2=255\r\n"}},
        {"binding center item 0 is 0", {}, {{"A serial 2 port binding center", 0}}, {"AT+SERBINDCNT2=0\r\n"}},
        {"ports count from 1", {}, {{"ActivationInterface", 2}}, {"AT+ACTSERLNO=3\r\n"}},
        {"I/O control at 2 also switches its channel to online control",
         {},
         {{"I/O2 control", 2}},
         {"AT+DIOMAPC2=2\r\n", "AT+DIOWORKMODE2=5\r\n"}},
        {"I/O control at 6 leaves the work mode",
         {{"I/O2 control", "2"}, {"DIO2 workmode", "5"}},
         {{"I/O2 control", 6}},
         {"AT+DIOMAPC2=6\r\n"}},
        {"no device model is -1", {}, {{"DeviceModel", -1}}, {"AT+DEVMODE=-1\r\n"}},
        {"device model by name", {}, {{"DeviceModel", 1}}, {"AT+DEVMODE=SVR\r\n"}},
        {"work mode from the language file's texts", {}, {{"DIO4 workmode", 6}}, {"AT+DIOWORKMODE4=6\r\n"}},
        {"rate by its text", {}, {{"LORA Rate", 0}}, {"AT+RSPD=1\r\n"}},
        {"transfer protocol by its text", {}, {{"Transferprotocol", 1}}, {"AT+TRNPRO=COAP\r\n"}},
        {"other lists by index", {}, {{"GPS work mode", 3}, {"Debug Level", 2}}, {"AT+DEBUG=2\r\n"}},
        {"a page that is not offered", {}, {{"ZigBee_RFchannel", 3}}, {}},
        {"a row not in use",
         {},
         {{"LORA ID", std::string("7")}, {"LORA Power", std::string("9")}},
         {"AT+LPR=9\r\n"},
         nullptr,
         {"LORA ID"}},
        {"NBBand 0 ends the pass after the rows before it",
         {},
         {{"DIO1 SMS number", std::string("123")},
          {"LORA ID", std::string("7")},
          {"NBBand", std::string("0")},
          {"Password", std::string("x")},
          {"sms Phone1 No", std::string("555")}},
         {"AT+DIOSMSNO1=123\r\n", "AT+LID=7\r\n"},
         "Notify/NBBandError"},
        {"NBBand 70000 likewise",
         {},
         {{"LORA ID", std::string("7")}, {"NBBand", std::string("70000")}, {"Password", std::string("x")}},
         {"AT+LID=7\r\n"},
         "Notify/NBBandError"},
        {"a line break is not sent, the other rows are",
         {},
         {{"Access Point Name", std::string("cmnet\r\nAT+FACTORY")}, {"LORA ID", std::string("7")}},
         {"AT+LID=7\r\n"},
         "SaveChanges/ControlCharacter"},
        {"Chinese typed into a text goes out in the device's code page",
         {},
         {{"DIO1 high level information", std::string("高电平")}},
         {"AT+DIOHIGHINFO1=\xB8\xDF\xB5\xE7\xC6\xBD\r\n"}},
        {"a character the code page lacks is not sent, the other rows are",
         {},
         {{"Access Point Name", std::string("net한")}, {"LORA ID", std::string("7")}},
         {"AT+LID=7\r\n"},
         "SaveChanges/NotInCodepage",
         {},
         {"Access Point Name", "한", "GBK"}},
        {"a device value that is no GBK text shows escaped; edited, its bytes are not sent",
         {{"Access Point Name", "a\xC6"}},
         {{"Access Point Name", std::string("b\\xC6")}},
         {},
         "SaveChanges/NotInCodepage",
         {},
         {"Access Point Name", "\\xC6", "GBK"}},
        {"a C1 control typed as its escape is not sent",
         {},
         {{"Access Point Name", std::string("a\\x9B")}},
         {},
         "SaveChanges/NotInCodepage",
         {},
         {"Access Point Name", "\\x9B", "GBK"}},
    };
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.what);
        Read(c.device);
        // Has to follow Read, which marks every row as in use again.
        for (const std::string& name : c.notInUse) table.ParameterAt(name).inUse = false;
        // Shows that the commands compared below come from the changes. A failure here ends the
        // test, since the later comparisons would mix both causes.
        ASSERT_EQ(Save(), std::vector<std::string>{}) << "the read-back itself queues nothing";
        for (const Change& change : c.changes) Apply(change);
        EXPECT_EQ(Save(), c.commands);
        if (c.logKey) {
            const std::string key = c.logKey;
            // Splits the key at the slash into section and entry, so Notify/NBBandError asks for
            // NBBandError in Notify. Taking the text from the language file keeps the expectation
            // right in both languages.
            std::string line = GetLangText(key.substr(0, key.find('/')), key.substr(key.find('/') + 1), "\r\n");
            // Each fill replaces the first "%s" still left, so the order of the fills matters. A
            // line with fewer placeholders than fills stays as it is, which is why the default
            // name does no harm to lines without one.
            for (const std::string& fill : c.logFill)
                if (const std::size_t at = line.find("%s"); at != std::string::npos) line.replace(at, 2, fill);
            ASSERT_FALSE(line.empty()) << key;
            // Exactly one message is expected, even where several rows were changed.
            EXPECT_EQ(log, std::vector<std::string>{line});
        } else {
            EXPECT_TRUE(log.empty());
        }
    }
}

TEST_P(SavePass, AJobNamesItsRowAndCarriesTheValueAndTheRowWaitsForTheDevice)
{
    Read({});
    form->FindControl("LORA ID")->SetText("1024");
    // Fatal on purpose: the two checks below index the first write.
    ASSERT_EQ(Save().size(), 1u);
    EXPECT_EQ(writes[0].name, "LORA ID");
    EXPECT_EQ(writes[0].value, "1024");
    // Still the factory default from the read: Save queues the write but leaves the table's value
    // alone.
    EXPECT_EQ(table.ParameterAt("LORA ID").value, "1");
    // Not accepted yet: the same write again.
    EXPECT_EQ(Save(), std::vector<std::string>{"AT+LID=1024\r\n"});
    // Stands in for the device accepting the write. Table and form now agree, so the next pass has
    // nothing to queue.
    table.ParameterAt("LORA ID").value = "1024";
    EXPECT_TRUE(Save().empty());
}

// Judged on the characters of the device's code page (GBK): its two-byte text goes out, also
// where a byte of it lies in the C1 range; bytes that are no GBK text do not.
TEST(SendableValue, ControlCharactersAndBrokenTextAreRefusedAndTheCodePagesTextKept)
{
    // The same Chinese word appears twice: as the GBK bytes d6 d0 ce c4 it is kept, as the source
    // file's own characters it is refused. A lone c6 is the first half of a pair and is refused
    // too. The text with the zero byte needs its length given, or the string would end after the
    // a.
    const std::pair<std::string, bool> cases[] = {
        {"", true},         {"cmnet", true},    {"a b", true},   {"\xd6\xd0\xce\xc4", true},
        {"\xb0\xa1", true}, {"\x81\x40", true}, {"中文", false}, {"\xc6", false},
        {"a\rb", false},    {"a\nb", false},    {"a\tb", false}, {std::string("a\0b", 3), false},
        {"\x1b[2J", false}, {"\x7f", false},
    };
    for (const auto& [value, sendable] : cases) EXPECT_EQ(IsSendableValue(value), sendable) << value;
}

// Parameter 0 is English and 1 is Chinese, the same numbers that RealLanguage and BuildRealSkin
// take. The function turns them into readable test name endings.
INSTANTIATE_TEST_SUITE_P(Languages, SavePass, ::testing::Values(0, 1), [](const ::testing::TestParamInfo<int>& info) {
    return std::string(info.param == 0 ? "English" : "Chinese");
});

}  // namespace
