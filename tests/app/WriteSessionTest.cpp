// Writing through the frame against the simulated device: Save sends what changed and only
// that, as the device's transcript shows.
#include "FrameFixture.h"

#include <algorithm>
#include <map>

#include "params/ConfigFile.h"
#include "tools/sim/SimConsole.h"
#include "tests/support/TempFolder.h"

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
    // The worker idle and a run of writes over, its check included.
    bool Idle() { return Find("Load")->IsEnabled() && m_frame->Jobs().size() == 0 && !m_frame->WriteRunActive(); }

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
    // The device's commands since line `from` of its transcript that write a value.
    std::vector<std::string> WritesSince(std::size_t from)
    {
        const std::vector<std::string> all = m_device->Transcript();
        std::vector<std::string> writes;
        for (std::size_t i = from; i < all.size(); ++i)
            if (all[i].find('=') != std::string::npos) writes.push_back(all[i]);
        return writes;
    }
    // Loads the file through the open dialog; the device's transcript line where it began.
    std::size_t LoadFile(const std::string& path)
    {
        const std::size_t from = m_device->Transcript().size();
        const std::uint64_t before = m_frame->Jobs().LastSerial();
        m_dialogs.QueueAnswer(path);
        Click("LoadFromFile");
        // The read of the device, then whatever it queues, and the worker idle again.
        EXPECT_TRUE(PumpUntil([&] {
            return m_frame->Jobs().LastSerial() > before && m_device->Transcript().size() > from && Idle();
        })) << LogText();
        Pump(std::chrono::milliseconds(200));
        EXPECT_TRUE(PumpUntil([&] { return Idle(); })) << LogText();
        return from;
    }
    bool SaveQueuesNothing()
    {
        const std::size_t lines = m_device->Transcript().size();
        const bool none = Save() == 0;
        Pump(std::chrono::milliseconds(300));
        return none && m_device->Transcript().size() == lines;
    }
    void Settle()
    {
        ASSERT_TRUE(PumpUntil([&] { return m_loop.PendingPostCount() == 0; }));
    }

    // Every row's current value and in-use flag and what its control shows.
    std::map<std::string, std::string> FormPicture()
    {
        std::map<std::string, std::string> picture;
        for (const auto& [name, row] : m_frame->Parameters()) {
            std::string& line = picture[name];
            line = row.value + (row.inUse ? " (in use)" : "") + ", shows ";
            if (CComboUI* combo = Combo(name)) line += std::to_string(combo->GetCurSel());
            else if (CControlUI* control = Find(name)) line += control->GetText();
        }
        return picture;
    }
    // The rows whose picture differs, "name: a | b" one a line.
    static std::string Differences(const std::map<std::string, std::string>& a,
                                   const std::map<std::string, std::string>& b)
    {
        std::string out;
        for (const auto& [name, line] : a)
            if (b.count(name) == 0 || b.at(name) != line)
                out += name + ": " + line + " | " + (b.count(name) ? b.at(name) : "-") + "\n";
        return out;
    }

    // Reads the device, makes the edits and saves once: exactly `writes` go out. Saves after that
    // queue nothing, and the form is as a read-back leaves it. `inUse`: rows put in use after
    // each read, as a form branch that shows them would.
    void SaveOnceAndAgain(const std::vector<std::pair<std::string, std::string>>& device,
                          const std::vector<std::pair<std::string, int>>& choices,
                          const std::vector<std::string>& writes, const std::vector<std::string>& inUse = {})
    {
        const auto putInUse = [&] {
            for (const std::string& name : inUse) m_frame->Parameters().ParameterAt(name).inUse = true;
        };
        SimOptions options;
        options.initialValues = device;
        StartDevice(options);
        CreateFrame();
        ReadDevice();
        Settle();
        putInUse();
        const std::size_t from = m_device->Transcript().size();
        for (const auto& [name, index] : choices) ASSERT_TRUE(Combo(name)->SelectItem(index)) << name;
        Settle();
        ASSERT_EQ(Save(), writes.size()) << LogText();
        ASSERT_TRUE(PumpUntil([&] { return WritesSince(from).size() == writes.size() && Idle(); })) << LogText();
        Settle();
        for (int again = 0; again < 2; ++again) EXPECT_TRUE(SaveQueuesNothing()) << "Save " << again + 2;

        const std::map<std::string, std::string> written = FormPicture();
        Click("Load");
        ASSERT_TRUE(PumpUntil([&] { return !Find("Load")->IsEnabled(); }));
        ASSERT_TRUE(PumpUntil([&] { return Idle(); }, std::chrono::seconds(30))) << LogText();
        Settle();
        putInUse();
        EXPECT_EQ(Differences(written, FormPicture()), "") << "after the write | after a read";
        EXPECT_TRUE(SaveQueuesNothing()) << "Save after the read";
        EXPECT_EQ(WritesSince(from), writes);
    }
};

TEST_F(WriteSessionTest, ReadThenSaveSendsNothingAndAChangeOnceUntilTheDeviceTakesIt)
{
    SimOptions options;
    // A channel in output mode shows its texts, and so writes them if they changed.
    options.initialValues = {{"LORA ID", "4711"}, {"DIO1 workmode", "2"}, {"DIO1 output control result", "RELAY ON"}};
    StartDevice(options);
    CreateFrame();
    ReadDevice();
    ASSERT_EQ(Find("LORA ID")->GetText(), "4711");
    EXPECT_TRUE(m_frame->Parameters().ParameterAt("DIO1 output control result").inUse);
    EXPECT_EQ(Find("DIO1 output control result")->GetText(), "RELAY ON");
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

// "I/O selection" stands for the channel in I/O activation; a mirror row on the work-mode page for
// its DIO row. A write through one of them is the other's value too.
TEST_F(WriteSessionTest, TheTriggerChannelTakenOutOfIoActivationIsWrittenOnce)
{
    SaveOnceAndAgain({{"ActivateMethod", "DIO"}, {"IO activation methods", "0"}, {"DIO3 workmode", "4"}},
                     {{"DIO3 workmode", 2}}, {"AT+DIOWORKMODE3=2"});
    EXPECT_EQ(Combo("I/O selection")->GetCurSel(), -1);
    EXPECT_EQ(m_device->Value("DIO3 workmode"), "2");
}

TEST_F(WriteSessionTest, AMirrorRowFollowsAWriteOfItsDioRow)
{
    SaveOnceAndAgain({{"DIO1 workmode", "4"}, {"DIO2 workmode", "3"}},
                     {{"DIO1 workmode", 5}, {"DIO2 and mapping center", 2}}, {"AT+DIOWORKMODE1=5", "AT+DIOMAPC2=2"});
    EXPECT_EQ(m_frame->Parameters().ParameterAt("I/O1 Mode").value, "5");
    EXPECT_EQ(Combo("I/O1 Mode")->GetCurSel(), 2);
    EXPECT_EQ(Combo("I/O2 control")->GetCurSel(), 2);
    EXPECT_EQ(Combo("I/O selection")->GetCurSel(), -1);
}

// "I/O1 Mode" writes the work mode of DIO1; "I/O2 control" the mapping center of DIO2 and, through
// the work-mode row, mode 5 for that channel: the IO page's rows follow both.
TEST_F(WriteSessionTest, TheChannelRowsFollowWritesThroughTheActivationRows)
{
    SaveOnceAndAgain({{"DIO1 workmode", "2"}, {"DIO2 workmode", "3"}, {"DIO2 and mapping center", "6"}},
                     {{"I/O1 Mode", 2}, {"I/O2 control", 2}},
                     {"AT+DIOWORKMODE1=5", "AT+DIOMAPC2=2", "AT+DIOWORKMODE2=5"}, {"I/O1 Mode", "I/O2 control"});
    EXPECT_EQ(Combo("DIO1 workmode")->GetCurSel(), 5);
    EXPECT_EQ(Combo("DIO2 workmode")->GetCurSel(), 5);
    EXPECT_EQ(Combo("DIO2 and mapping center")->GetCurSel(), 2);
    EXPECT_EQ(m_device->Value("DIO2 workmode"), "5");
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

TEST_F(WriteSessionTest, ASavedFileLoadsBackWithoutWritesAndAnEditedOneWritesItsDifference)
{
    SimOptions options;
    options.initialValues = {{"LORA ID", "4711"}};
    StartDevice(options);
    CreateFrame();
    ReadDevice();
    TempFolder folder("dtu-cfgs");
    const std::string path = folder.Path("device.cfg");
    m_dialogs.QueueAnswer(path);
    Click("SaveToFile");
    ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(path) && Idle(); })) << LogText();
    const std::string saved = ReadWholeFile(path);
    EXPECT_NE(saved.find("\r\r\nLORA ID: 4711\r\r\n"), std::string::npos);
    EXPECT_EQ(saved.find("\r\n\r\n"), std::string::npos);  // every line end is CR CR LF
    ASSERT_EQ(m_dialogs.GetShown().size(), 1u);
    const CHeadlessDialogs::Shown dialog = m_dialogs.GetShown()[0];
    EXPECT_EQ(dialog.kind, CHeadlessDialogs::Kind::Save);
    EXPECT_EQ(dialog.owner, m_frame.get());
    EXPECT_EQ(dialog.defaultName, "6350.cfg");
    EXPECT_EQ(dialog.filters[0].pattern, "*.cfg");
    EXPECT_EQ(dialog.initialDir, ConfigDialogFolder(""));

    // The same file back: the form shows it, the device is read and nothing differs.
    const std::size_t unchanged = LoadFile(path);
    EXPECT_EQ(m_dialogs.GetShown().back().kind, CHeadlessDialogs::Kind::Open);
    EXPECT_EQ(m_dialogs.GetShown().back().initialDir, folder.Root());
    EXPECT_EQ(m_device->Transcript()[unchanged], "AT+SHOW");
    EXPECT_EQ(WritesSince(unchanged), std::vector<std::string>{});

    // Another technician's copy with one value changed.
    std::string edited = saved;
    edited.replace(edited.find("LORA ID: 4711"), 13, "LORA ID: 99");
    const std::size_t from = LoadFile(folder.Write("edited.cfg", edited));
    EXPECT_EQ(WritesSince(from), std::vector<std::string>{"AT+LID=99"});
    EXPECT_EQ(m_device->Value("LORA ID"), "99");
    EXPECT_EQ(Find("LORA ID")->GetText(), "99");
}

TEST_F(WriteSessionTest, FilesThatCannotBeWrittenOrReadChangeNothing)
{
    StartDevice();
    CreateFrame();
    ReadDevice();
    TempFolder folder("dtu-cfgs");
    m_dialogs.QueueAnswer(folder.Path("no-such-folder/x.cfg"));
    Click("SaveToFile");
    ASSERT_TRUE(PumpUntil([&] { return !m_dialogs.GetBoxes().empty(); })) << LogText();
    EXPECT_EQ(m_dialogs.GetBoxes()[0].text.rfind(GetLangText("SaveToFile", "OpenError") + "\r\n", 0), 0u);
    EXPECT_NE(m_dialogs.GetBoxes()[0].text.find("No such file or directory"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder.Path("no-such-folder")));

    // A dialog cancelled does nothing; a file that cannot be read is reported in the log.
    ASSERT_TRUE(PumpUntil([&] { return Idle(); }));
    const std::uint64_t jobs = m_frame->Jobs().LastSerial();
    Click("LoadFromFile");
    Click("SaveToFile");
    Pump(std::chrono::milliseconds(100));
    EXPECT_EQ(m_frame->Jobs().LastSerial(), jobs);
    const std::string lora = Find("LORA ID")->GetText();
    m_dialogs.QueueAnswer(folder.Path("gone.cfg"));
    Click("LoadFromFile");
    Pump(std::chrono::milliseconds(100));
    EXPECT_NE(LogText().find(GetLangText("onLoadFrommFile", "ReadError")), std::string::npos);
    EXPECT_EQ(m_frame->Jobs().LastSerial(), jobs);
    EXPECT_EQ(Find("LORA ID")->GetText(), lora);
}

TEST_F(WriteSessionTest, AFileWritesOnlyWhatItCarries)
{
    StartDevice();
    CreateFrame();
    OpenAndLogIn();  // no read first: the table knows nothing of the device yet
    ASSERT_TRUE(PumpUntil([&] { return Idle(); }));
    SimOptions other;
    other.initialValues = {{"LORA ID", "99"}};
    std::string reply = CSimConsole(other, CSimConsole::Clock::now()).ShowReply();
    const std::size_t power = reply.find("\r\nLORA Power:");
    ASSERT_NE(power, std::string::npos);
    reply.erase(power, reply.find("\r\n", power + 2) - power);
    TempFolder folder("dtu-cfgs");
    ASSERT_TRUE(WriteConfigFile(folder.Path("partial.cfg"), reply));

    const std::size_t from = LoadFile(folder.Path("partial.cfg"));
    EXPECT_EQ(WritesSince(from), std::vector<std::string>{"AT+LID=99"});
    EXPECT_EQ(Find("LORA Power")->GetText(), m_device->Value("LORA Power"));

    // A file with no configuration in it is not loaded at all.
    const std::uint64_t jobs = m_frame->Jobs().LastSerial();
    m_dialogs.QueueAnswer(folder.Write("notes.cfg", "shopping list\r\r\nOK\r\r\n"));
    Click("LoadFromFile");
    Pump(std::chrono::milliseconds(100));
    EXPECT_NE(LogText().find(GetLangText("onLoadFrommFile", "ReadError")), std::string::npos);
    EXPECT_EQ(m_frame->Jobs().LastSerial(), jobs);
    EXPECT_EQ(Find("LORA ID")->GetText(), "99");
}

}  // namespace

namespace {

TEST_F(WriteSessionTest, NothingIsWrittenBeforeTheConfigurationWasRead)
{
    StartDevice();
    CreateFrame();
    OpenAndLogIn();
    ASSERT_TRUE(PumpUntil([&] { return Idle(); }));
    Find("LORA ID")->SetText("5");
    const std::size_t lines = m_device->Transcript().size();
    EXPECT_EQ(Save(), 0u);
    Pump(std::chrono::milliseconds(200));
    EXPECT_EQ(m_device->Transcript().size(), lines);
    EXPECT_NE(LogText().find(GetLangText("SaveChanges", "NoConfiguration")), std::string::npos) << LogText();
    EXPECT_EQ(LogText().find(GetLangText("Notify", "NBBandError")), std::string::npos) << LogText();
}

// A device whose activation method the form does not offer: it is shown as the device's own, the
// rows of the method are neither shown nor written, and only what the user changed goes out.
TEST_F(WriteSessionTest, AnActivationMethodOutsideTheListStaysAsItIs)
{
    for (const char* method : {"SMSD", "CTRL", "MIXD", "-1"}) {
        SCOPED_TRACE(method);
        SimOptions options;
        options.initialValues = {{"ActivateMethod", method}, {"DIO1 workmode", "3"}, {"DIO2 workmode", "1"}};
        StartDevice(options);
        CreateFrame();
        ReadDevice();
        Settle();
        EXPECT_EQ(Combo("ActivateMethod")->GetText(),
                  GetLangText("FormFill", "DeviceValue")
                      .replace(GetLangText("FormFill", "DeviceValue").find("%s"), 2, method));
        for (const char* row : {"ActivateHorizontalLayout1", "ActivateHorizontalLayout9", "ActivateHorizontalLayout6"})
            EXPECT_FALSE(Find(row)->IsShown()) << row;
        const std::size_t from = m_device->Transcript().size();
        Find("LORA ID")->SetText("5");
        ASSERT_EQ(Save(), 1u) << LogText();
        ASSERT_TRUE(PumpUntil([&] { return WritesSince(from).size() == 1 && Idle(); })) << LogText();
        EXPECT_EQ(WritesSince(from), std::vector<std::string>{"AT+LID=5"});
        EXPECT_EQ(m_device->Value("ActivateMethod"), method);

        // Picking a method is the user's choice, and that one goes out.
        Combo("ActivateMethod")->SelectItem(1);
        Settle();
        ASSERT_EQ(Save(), 1u) << LogText();
        ASSERT_TRUE(PumpUntil([&] { return WritesSince(from).size() == 2 && Idle(); })) << LogText();
        EXPECT_EQ(WritesSince(from).back(), "AT+ACTI=DATA");
        m_loop.PostQuit(0);
        m_loop.DrainOnce();
        m_frame->StopWorker();
        m_frame.reset();
        m_loop.Reset();
    }
}

}  // namespace

namespace {

// Each Save is a run: the configuration it is based on kept first, the writes, and the read that
// checks them; the log ends with one summary line.
TEST_F(WriteSessionTest, ARunIsBackedUpWrittenCheckedAndSummed)
{
    SimOptions options;
    options.initialValues = {{"LORA ID", "4711"}};
    options.ignoreWrite = {"AT+LPR"};  // takes it, keeps the old value
    StartDevice(options);
    CreateFrame();
    ReadDevice();
    EXPECT_TRUE(SaveQueuesNothing());
    EXPECT_TRUE(Backups().empty()) << "nothing written, nothing kept";

    const std::size_t from = m_device->Transcript().size();
    Find("LORA ID")->SetText("5");
    Find("LORA Power")->SetText("12");
    Click("Save");
    ASSERT_TRUE(PumpUntil([&] { return Idle(); }, std::chrono::seconds(30))) << LogText();
    const std::vector<std::string> all = m_device->Transcript();
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(from), all.end()),
              (std::vector<std::string>{"AT+LID=5", "AT+LPR=12", "AT+SHOW"}));
    const std::vector<BackupEntry> backups = Backups();
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_NE(ReadWholeFile(backups[0].path).find("LORA ID: 4711\r\r\n"), std::string::npos);
    const std::string log = LogText();
    EXPECT_NE(log.find(backups[0].path), std::string::npos) << log;
    std::string differs = GetLangText("WriteRun", "Differs");
    for (const std::string& value : {std::string("LORA Power"), std::string("12"), m_device->Value("LORA Power")})
        differs.replace(differs.find("%s"), 2, value);
    EXPECT_NE(log.find(differs), std::string::npos) << log;
    EXPECT_EQ(m_frame->Parameters().ParameterAt("LORA Power").value, m_device->Value("LORA Power"));
    // The summary is the run's last line.
    std::string mixed = GetLangText("WriteRun", "SummaryMixed", "\r\n");
    for (const char* n : {"2", "1", "1", "0", "0", "0"}) mixed.replace(mixed.find("%d"), 2, n);
    EXPECT_EQ(log.substr(log.size() - mixed.size()), mixed) << log;
    EXPECT_EQ(Find("Progress")->GetText(), "");

    // Written again, the device still differs; a change it keeps is confirmed.
    Find("LORA Power")->SetText(m_device->Value("LORA Power"));
    Find("LORA ID")->SetText("6");
    Click("Save");
    ASSERT_TRUE(PumpUntil([&] { return Idle(); }, std::chrono::seconds(30))) << LogText();
    std::string summary = GetLangText("WriteRun", "Summary");
    summary.replace(summary.find("%d"), 2, "1").replace(summary.find("%d"), 2, "1");
    EXPECT_NE(LogText().find(summary), std::string::npos) << LogText();
    EXPECT_EQ(Backups().size(), 2u);
}

TEST_F(WriteSessionTest, TheCheckIsOffWithVerifyWritesZero)
{
    m_folder.Write("config.ini", "[Set]\nVerifyWrites=0\n");
    StartDevice();
    CreateFrame();
    ReadDevice();
    const std::size_t from = m_device->Transcript().size();
    Find("LORA ID")->SetText("5");
    Click("Save");
    ASSERT_TRUE(PumpUntil([&] { return Idle() && WritesSince(from).size() == 1; })) << LogText();
    Pump(std::chrono::milliseconds(200));
    EXPECT_EQ(m_device->Transcript().size(), from + 1) << "no read after the write";
    std::string summary = GetLangText("WriteRun", "SummaryUnchecked");
    summary.replace(summary.find("%d"), 2, "1");
    EXPECT_NE(LogText().find(summary), std::string::npos) << LogText();
}

TEST_F(WriteSessionTest, AFailedBackupWritesNothing)
{
    StartDevice();
    CreateFrame();
    ReadDevice();
    m_folder.Write("data", "a file where the folder would be");
    const std::size_t from = m_device->Transcript().size();
    Find("LORA ID")->SetText("5");
    Click("Save");
    Pump(std::chrono::milliseconds(300));
    EXPECT_EQ(m_device->Transcript().size(), from);
    const std::string error = GetLangText("WriteRun", "BackupError");
    EXPECT_NE(LogText().find(error.substr(0, error.find("%s"))), std::string::npos) << LogText();
}

// A device pulled after the first write: the writes never sent are named, after what happened
// before on the line, and nothing is left waiting.
TEST_F(WriteSessionTest, APulledDeviceNamesTheWritesNotSent)
{
    SimOptions options;
    options.hangupAfterWrites = 1;
    StartDevice(options);
    CreateFrame();
    ReadDevice();
    Find("LORA ID")->SetText("5");
    Find("LORA Power")->SetText("12");
    Find("LORA TAddr")->SetText("9");
    Click("Save");
    ASSERT_TRUE(PumpUntil([&] { return !m_frame->Port().IsOpen() && !m_frame->WriteRunActive(); })) << LogText();
    Pump(std::chrono::milliseconds(200));
    const std::string log = LogText();
    const std::size_t accepted = log.rfind(GetLangText("WorkerJobThreadProc", "SaveSuccess"));
    const std::size_t lost = log.find(GetLangText("OnStartCom", "DeviceLost"));
    ASSERT_NE(accepted, std::string::npos) << log;
    ASSERT_NE(lost, std::string::npos) << log;
    EXPECT_LT(accepted, lost) << "the log keeps the order of the line";
    std::string notSent = GetLangText("WriteRun", "NotSent");
    notSent.replace(notSent.find("%s"), 2, "LORA TAddr");
    EXPECT_GT(log.find(notSent), lost) << log;
    EXPECT_NE(log.find(GetLangText("WriteRun", "CutDeviceLost")), std::string::npos) << log;
    EXPECT_EQ(Find("Progress")->GetText(), "");
}

// The device ends its setting mode while a write waits for its answer: nothing more is sent.
TEST_F(WriteSessionTest, LeavingTheSettingModeStopsTheRun)
{
    m_timeoutScale = 40;  // a write waits 2 s for its answer
    SimOptions options;
    options.idleTimeoutSeconds = 1;
    options.noAnswer = {"AT+LID"};
    StartDevice(options);
    CreateFrame();
    ReadDevice();
    const std::size_t from = m_device->Transcript().size();
    Find("LORA ID")->SetText("5");
    Find("LORA Power")->SetText("12");
    Click("Save");
    ASSERT_TRUE(PumpUntil([&] { return !m_frame->WriteRunActive(); })) << LogText();
    Pump(std::chrono::milliseconds(300));
    EXPECT_EQ(WritesSince(from), std::vector<std::string>{"AT+LID=5"});
    EXPECT_NE(LogText().find(GetLangText("WriteRun", "CutLeftSettingMode")), std::string::npos) << LogText();
    std::string notSent = GetLangText("WriteRun", "NotSent");
    notSent.replace(notSent.find("%s"), 2, "LORA Power");
    EXPECT_NE(LogText().find(notSent), std::string::npos) << LogText();
}

}  // namespace

namespace {

// After a write that gets no answer the next command follows the time-out and a short grace
// for a late answer, not a second time-out: measured on the line, at 9600 baud.
TEST_F(WriteSessionTest, TheNextCommandFollowsASilentWriteAfterAShortGrace)
{
    SimOptions options;  // the form's line: 9600 baud
    options.noAnswer = {"AT+LID"};
    StartDevice(options);
    CreateFrame();
    ReadDevice();
    ASSERT_EQ(m_frame->TimeoutMultiplier(), 1);
    Find("LORA ID")->SetText("5");
    Find("LORA Power")->SetText("12");
    Click("Save");
    ASSERT_TRUE(PumpUntil([&] { return WritesSince(0).size() == 2; }, std::chrono::seconds(20))) << LogText();
    const std::vector<std::string> lines = m_device->Transcript();
    const std::vector<CSimDevice::Clock::time_point> times = m_device->TranscriptTimes();
    const auto at = [&](const std::string& line) {
        return times[static_cast<std::size_t>(std::find(lines.begin(), lines.end(), line) - lines.begin())];
    };
    const auto gap = std::chrono::duration_cast<std::chrono::milliseconds>(at("AT+LPR=12") - at("AT+LID=5"));
    const long long timeout = JobTimeoutMs(KIND_WRITE, 1);
    EXPECT_GE(gap.count(), timeout + LateAnswerGraceMs(1) - 100);
    EXPECT_LT(gap.count(), 2 * timeout - 1000) << "a second time-out";
}

}  // namespace

namespace {

// A reply of a simulated device of that type with these values, as a file saves it.
std::string FileOf(const std::string& type, std::vector<std::pair<std::string, std::string>> values,
                   const std::string& rf = "EC20")
{
    SimOptions options;
    options.deviceType = type;
    options.rfModel = rf;
    options.initialValues = std::move(values);
    return CSimConsole(options, CSimConsole::Clock::now()).ShowReply();
}

// A file made for another model: asked first, naming both; taken, only what this device's own
// layout offers is written, the form follows the device, and what is left out is named.
TEST_F(WriteSessionTest, AFileOfAnotherModelIsAskedForAndWritesOnlyWhatTheDeviceOffers)
{
    SimOptions options;
    options.deviceType = "6350_E";
    StartDevice(options);
    CreateFrame();
    ReadDevice();
    TempFolder folder("dtu-cfgs");
    const std::string path = folder.Path("lora.cfg");
    ASSERT_TRUE(WriteConfigFile(
        path, FileOf("6350-L", {{"LORA ID", "1024"}, {"DIO1 workmode", "1"}, {"Access Point Name", "apn.example"}})));

    m_dialogs.QueueAsk(false);
    const std::size_t declined = LoadFile(path);
    ASSERT_EQ(m_dialogs.GetQuestions().size(), 1u);
    const std::string question = m_dialogs.GetQuestions()[0].text;
    EXPECT_NE(question.find("6350-L"), std::string::npos) << question;
    EXPECT_NE(question.find("6350_E"), std::string::npos) << question;
    EXPECT_EQ(WritesSince(declined), std::vector<std::string>{});
    EXPECT_NE(LogText().find(GetLangText("onLoadFrommFile", "NotLoaded")), std::string::npos) << LogText();

    m_dialogs.QueueAsk(true);
    const std::size_t taken = LoadFile(path);
    EXPECT_EQ(WritesSince(taken), std::vector<std::string>{"AT+APN=apn.example"});
    EXPECT_FALSE(m_frame->Tabs()[TAB_LORA].available);
    EXPECT_FALSE(m_frame->Tabs()[TAB_IO].available);
    EXPECT_FALSE(Find("IOTab")->IsShown());
    std::string left = GetLangText("onLoadFrommFile", "LeftOut");
    left.replace(left.find("%s"), 2, "LORA ID")
        .replace(left.find("%s"), 2, GetLangText("onLoadFrommFile", "NotOffered"));
    EXPECT_NE(LogText().find(left), std::string::npos) << LogText();
    EXPECT_EQ(m_device->Value("LORA ID"), "1");
}

// What a load writes does not depend on how fast the device answers: its Save pass runs once the
// layout rules of the file's values have run, so a row the file's own modes hide is not written.
TEST_F(WriteSessionTest, ALoadWritesWhatTheFilesLayoutOffersEveryTime)
{
    StartDevice();  // answers at once
    CreateFrame();
    ReadDevice();
    TempFolder folder("dtu-cfgs");
    // One server with its backup on the device; the file has three, without a backup row.
    const std::string path = folder.Path("three.cfg");
    ASSERT_TRUE(WriteConfigFile(path, FileOf("6350-L", {{"ThePPPauthentication", "3"},
                                                        {"Secondary Server's Ip", "10.9.9.9"},
                                                        {"Server3's Ip", "10.0.0.3"}})));
    ASSERT_EQ(m_frame->Parameters().ParameterAt("ThePPPauthentication").value, "1");
    const std::string backup = m_device->Value("Secondary Server's Ip");
    const std::vector<std::string> expected{"AT+IPAD2=10.0.0.3", "AT+SVRCNT=3"};  // in name order
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        std::vector<std::string> planned;
        m_frame->SetSaveHooks({.dryRun = true, .plan = [&](const WritePlan& plan) {
                                   for (const PlannedWrite& w : plan.writes)
                                       planned.push_back(w.command.substr(0, w.command.size() - 2));
                               }});
        LoadFile(path);
        m_frame->SetSaveHooks({});
        EXPECT_EQ(planned, expected);
    }
    const std::size_t from = LoadFile(path);
    EXPECT_EQ(WritesSince(from), expected);
    EXPECT_EQ(m_device->Value("Secondary Server's Ip"), backup);
}

// A file longer than a load reads is said to be cut, at the last setting read, and writes nothing.
TEST_F(WriteSessionTest, AFileCutShortIsSaidAndWritesNothing)
{
    StartDevice();
    CreateFrame();
    ReadDevice();
    std::string reply = FileOf("6350-L", {{"LORA ID", "1024"}});
    reply.insert(reply.find("\r\nOK"), "\r\nNotes: " + std::string(9000, 'n'));
    TempFolder folder("dtu-cfgs");
    ASSERT_TRUE(WriteConfigFile(folder.Path("long.cfg"), reply));
    const std::size_t lines = m_device->Transcript().size();
    m_dialogs.QueueAnswer(folder.Path("long.cfg"));
    Click("LoadFromFile");
    Pump(std::chrono::milliseconds(300));
    EXPECT_EQ(m_device->Transcript().size(), lines) << "not even read";
    const std::string cut = GetLangText("onLoadFrommFile", "Cut");
    EXPECT_NE(LogText().find(cut.substr(0, cut.find("%s"))), std::string::npos) << LogText();
    EXPECT_NE(LogText().find("\"Device Type\""), std::string::npos) << LogText();  // the last line before the long one
}

}  // namespace
