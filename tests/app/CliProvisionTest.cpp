// dtucfg provision and collect against several simulated devices at once, each with its own
// transcript: what each unit was sent, what the report says, and what a bad file of units
// keeps from every device.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "params/ConfigFile.h"
#include "tests/app/CliRun.h"
#include "tests/support/TempFolder.h"
#include "tools/sim/SimConsole.h"
#include "tools/sim/SimDevice.h"

namespace {

// A port whose far end is there and never says a word.
class CSilentPort {
public:
    CSilentPort()
    {
        // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the test
        // process.
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        // The slave can be opened by others only after grantpt and unlockpt. ptsname may return a
        // shared buffer, so the name is copied at once; if a step fails the path stays empty,
        // which the test checks before using it.
        if (m_master >= 0 && grantpt(m_master) == 0 && unlockpt(m_master) == 0) m_path = ptsname(m_master);
    }
    ~CSilentPort()
    {
        // The master stays open for the object's whole life, because closing it would turn a
        // silent port into one that hung up.
        if (m_master >= 0) close(m_master);
    }
    // A copy would own the same descriptor and close it a second time.
    CSilentPort(const CSilentPort&) = delete;
    CSilentPort& operator=(const CSilentPort&) = delete;
    const std::string& Path() const { return m_path; }

private:
    int m_master = -1;
    std::string m_path;
};

// Fixture for runs with several devices. Device() appends to m_devices, so the index given to At()
// and Writes() is the order of creation; the tests build their list of ports in that same order,
// which makes ports[k] and Writes(k) speak of one unit. Each test gets a new fixture, hence fresh
// devices and empty transcripts.
class CliProvisionTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.ok()); }

    // A running device with this identity (and more values); its port.
    std::string Device(const std::string& id, SimOptions options = {})
    {
        // options is the fixture's own copy, so a caller can hand in the same SimOptions again
        // without finding an identity added to it.
        options.promptSeconds = 0;
        options.initialValues.emplace_back("Modem'sID number", id);
        m_devices.push_back(std::make_unique<CSimDevice>(std::move(options)));
        std::string error;
        // EXPECT rather than ASSERT, since the ASSERT macros return without a value and this
        // function returns a string.
        EXPECT_TRUE(m_devices.back()->Start(&error)) << error;
        return m_devices.back()->SlavePath();
    }
    CSimDevice& At(std::size_t k) { return *m_devices[k]; }
    // The commands the device got that write a value.
    std::vector<std::string> Writes(std::size_t k) const
    {
        std::vector<std::string> writes;
        // An equals sign marks a write: AT+LID=101 counts, AT+SHOW does not. The transcript grows
        // over the life of the device, so the result covers every run of the test so far.
        for (const std::string& line : m_devices[k]->Transcript())
            if (line.find('=') != std::string::npos) writes.push_back(line);
        return writes;
    }
    // A template as a device with these values would give it.
    std::string Template(std::vector<std::pair<std::string, std::string>> values)
    {
        SimOptions options;
        options.initialValues = {{"Modem'sID number", "99999999"}};  // the template device's own
        options.initialValues.insert(options.initialValues.end(), values.begin(), values.end());
        const std::string path = m_folder.Path("template.cfg");
        // The template is a whole reply to the show command, with the simulator's defaults for
        // whatever values does not name. Devices start from the same defaults, so only the
        // settings that differ lead to writes.
        EXPECT_TRUE(WriteConfigFile(path, CSimConsole(options, CSimConsole::Clock::now()).ShowReply()));
        return path;
    }
    std::string Ports(const std::vector<std::string>& ports) const
    {
        std::string args;
        // The space after each port lets the result stand before further arguments or at the end
        // of the command.
        for (const std::string& port : ports) args += "--port " + port + " ";
        return args;
    }
    // Backups go below XDG_DATA_HOME; pointing it into the temporary folder keeps them out of the
    // user's own data and lets tests look for them.
    RunResult Run(const std::string& args) { return RunCli(args, "XDG_DATA_HOME=" + m_folder.Path("data")); }

    TempFolder m_folder{"dtucfg-provision"};
    std::vector<std::unique_ptr<CSimDevice>> m_devices;
};

TEST_F(CliProvisionTest, TemplateAndFileOfUnitsGiveEachUnitExactlyItsOwnWrites)
{
    const std::string tmpl = Template({{"Access Point Name", "fleet.apn"}, {"LORA ID", "1"}});
    const std::vector<std::string> ports = {Device("00000011"), Device("00000012"), Device("00000013")};
    // One file exercises several forms of CSV: a byte order mark, CR LF line ends, an empty cell
    // in the second row and a quoted cell in the third.
    const std::string csv =
        m_folder.Write("units.csv", "\xEF\xBB\xBFport,LORA ID,Server's Port\r\n" + ports[0] + ",101,7001\r\n" +
                                        ports[1] + ",102,\r\n" + ports[2] + ",\"103\",7003\r\n");
    const RunResult r = Run("--json provision " + tmpl + " --vars " + csv + " " + Ports(ports));
    ASSERT_EQ(r.status, 0) << r.err;
    // A cell of the row wins over the template: the template says LORA ID 1, the row says 101, and
    // 101 is sent. APN has no column, so it comes from the template.
    EXPECT_EQ(Writes(0), (std::vector<std::string>{"AT+APN=fleet.apn", "AT+LID=101", "AT+PORT=7001"}));
    // The empty cell for Server's Port sets nothing, so this unit gets two writes where the others
    // get three.
    EXPECT_EQ(Writes(1), (std::vector<std::string>{"AT+APN=fleet.apn", "AT+LID=102"}));
    EXPECT_EQ(Writes(2), (std::vector<std::string>{"AT+APN=fleet.apn", "AT+LID=103", "AT+PORT=7003"}));
    // Each unit kept its own identity; every write was read back.
    for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(At(k).Value("Modem'sID number"), "0000001" + std::to_string(k + 1));

    const nlohmann::json report = nlohmann::json::parse(r.out);
    EXPECT_TRUE(report["ok"]);
    ASSERT_EQ(report["units"].size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
        const nlohmann::json& unit = report["units"][k];
        SCOPED_TRACE(k);
        EXPECT_EQ(unit["port"], ports[k]);
        EXPECT_EQ(unit["line"], k + 2);
        EXPECT_EQ(unit["device_type"], "6350-L");
        EXPECT_EQ(unit["id"], "0000001" + std::to_string(k + 1));
        EXPECT_EQ(unit["accepted"], Writes(k).size());
        EXPECT_EQ(unit["confirmed"], Writes(k).size());
        // The backup holds the unit as it was.
        const std::string backup = unit["backup"];
        EXPECT_EQ(backup.rfind(m_folder.Path("data/dtu-config/backups/"), 0), 0u) << backup;
        // The \r closes the value: without it "LORA ID: 1" would also match "LORA ID: 101", the
        // value written after the backup.
        EXPECT_NE(ReadWholeFile(backup).find("LORA ID: 1\r"), std::string::npos);
    }

    // Once more: nothing left to write, and the table says so.
    const RunResult again = Run("provision " + tmpl + " --vars " + csv + " " + Ports(ports));
    ASSERT_EQ(again.status, 0) << again.err;
    // Still the three writes of the first run, as the transcript was not cleared in between.
    EXPECT_EQ(Writes(0).size(), 3u);
    const std::vector<std::string> table = Lines(again.out);
    // A heading and one row for each of the three units, so table[2] is the row of ports[1].
    ASSERT_EQ(table.size(), 4u) << again.out;
    EXPECT_NE(table[0].find("RESULT"), std::string::npos);
    EXPECT_NE(table[2].find(ports[1]), std::string::npos);
    EXPECT_NE(table[2].find("00000012  0/0/0"), std::string::npos) << table[2];
}

TEST_F(CliProvisionTest, MatchFindsUnitsWhereverTheyArePlugged)
{
    const std::string tmpl = Template({});
    const std::vector<std::string> ports = {Device("00000021"), Device("00000022"), Device("00000023")};
    // Rows in another order than the ports.
    const std::string csv = m_folder.Write("units.csv", "match:Modem'sID number,LORA ID\n"
                                                        "00000023,203\n00000021,201\n00000022,202\n");
    // Two jobs for three units, so the run has to get through more units than it has jobs.
    const RunResult r = Run("provision " + tmpl + " --vars " + csv + " --jobs 2 " + Ports(ports));
    ASSERT_EQ(r.status, 0) << r.err;
    // The first port holds 00000021, which is the second row of the file: the identity decides,
    // not the position.
    EXPECT_EQ(Writes(0), (std::vector<std::string>{"AT+LID=201"}));
    EXPECT_EQ(Writes(1), (std::vector<std::string>{"AT+LID=202"}));
    EXPECT_EQ(Writes(2), (std::vector<std::string>{"AT+LID=203"}));
    // Each was read before anything was written to any.
    for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(At(k).Transcript()[1], "AT+SHOW") << k;
}

TEST_F(CliProvisionTest, EachFailureIsTheUnitsOwn)
{
    // Both values differ from the devices' own, so a unit has two writes to make and a fault can
    // strike one of them while the other goes through.
    const std::string tmpl = Template({{"LORA ID", "7"}, {"Access Point Name", "x.apn"}});
    SimOptions refusing;
    refusing.errorFor = {"AT+LID"};
    SimOptions pulled;
    pulled.hangupAfterWrites = 1;
    // Lives until the end of the test, so the far end stays open during the whole run.
    const CSilentPort silent;
    ASSERT_FALSE(silent.Path().empty());
    const std::vector<std::string> ports = {Device("00000031"), Device("00000032", refusing),
                                            Device("00000033", pulled), silent.Path()};
    // There is no --vars here: the template alone goes to all four ports. The short timeout bounds
    // the wait for the silent one. The run ends with 1 as soon as units have failed, whatever
    // status each of them carries in the report.
    const RunResult r = Run("--json --timeout 3 provision " + tmpl + " " + Ports(ports));
    EXPECT_EQ(r.status, 1) << r.err;
    const nlohmann::json report = nlohmann::json::parse(r.out);
    EXPECT_FALSE(report["ok"]);
    const nlohmann::json& units = report["units"];
    ASSERT_EQ(units.size(), 4u);
    EXPECT_TRUE(units[0]["ok"]) << units[0];
    EXPECT_EQ(units[0]["accepted"], 2);
    EXPECT_EQ(At(0).Value("LORA ID"), "7");
    EXPECT_FALSE(units[1]["ok"]);
    // Of the two writes AT+LID is turned down and AT+APN is taken, hence one refused and one
    // accepted.
    EXPECT_EQ(units[1]["refused"], 1);
    EXPECT_EQ(units[1]["accepted"], 1);
    EXPECT_FALSE(units[2]["ok"]);
    // A port that goes away in mid-run and one that gives no login both have status 3; the message
    // tells them apart.
    EXPECT_EQ(units[2]["status"], 3) << units[2];
    EXPECT_NE(units[2]["message"].get<std::string>().find("went away"), std::string::npos) << units[2];
    EXPECT_FALSE(units[3]["ok"]);
    EXPECT_EQ(units[3]["status"], 3);
    EXPECT_NE(units[3]["message"].get<std::string>().find("no login"), std::string::npos) << units[3];
    // Without a login nothing was learnt about the device, and the report says so with null rather
    // than an empty string.
    EXPECT_TRUE(units[3]["device_type"].is_null());
}

TEST_F(CliProvisionTest, ABadFileOfUnitsWritesNothingAnywhere)
{
    // Holds nothing but defaults and a foreign identity, so a write seen below could only stem
    // from the rows.
    const std::string tmpl = Template({});
    const std::vector<std::string> ports = {Device("00000041"), Device("00000042")};
    struct Case {
        const char* what;
        std::string csv;
        const char* says;
    };
    const Case cases[] = {
        {"no such setting", "port,LORA-ID\n" + ports[0] + ",1\n" + ports[1] + ",2\n",
         "line 1: no parameter \"LORA-ID\""},
        {"a port not in the run", "port,LORA ID\n" + ports[0] + ",1\n/dev/null-port,2\n", "line 3: there is no port"},
        {"a port of the run without a row", "port,LORA ID\n" + ports[0] + ",1\n", "has no row"},
        {"one unit twice", "port,LORA ID\n" + ports[0] + ",1\n" + ports[0] + ",2\n", "same unit as line 2"},
        {"a value the rules refuse", "port,Serial Baudrate\n" + ports[0] + ",9600\n" + ports[1] + ",12345\n",
         "line 3: \"Serial Baudrate\" takes"},
        {"a setting this model does not offer", "port,Password\n" + ports[0] + ",a\n" + ports[1] + ",b\n",
         "\"Password\" is not offered"},
        {"not CSV", "port,LORA ID\n" + ports[0] + ",\"1\"2\n", "line 2: the row is not comma-separated"},
        {"a value no unit holds", "match:Modem'sID number,LORA ID\n00000041,1\n00000049,2\n",
         "line 3: no device holds Modem'sID number=00000049"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RunResult r =
            Run("provision " + tmpl + " --vars " + m_folder.Write("bad.csv", c.csv) + " " + Ports(ports));
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("nothing was written to any unit"), std::string::npos) << r.err;
        // The same two devices serve all the cases and keep their transcripts, so a write made by
        // one case would also fail those after it.
        EXPECT_EQ(Writes(0), std::vector<std::string>{});
        EXPECT_EQ(Writes(1), std::vector<std::string>{});
    }
}

TEST_F(CliProvisionTest, AUnitFoundByItsValueIsWrittenOnlyWhileItStillHoldsIt)
{
    // What a unit of a matching run is given: the value its device held when it was found.
    const std::string tmpl = Template({{"LORA ID", "9"}, {"Modem'sID number", "00000071"}});
    const std::string port = Device("00000071");
    // The device holds 00000071 and the run expects 00000070, so load must stop before it writes.
    const RunResult other = Run("--port " + port + " --unit-expect \"Modem'sID number=00000070\" load " + tmpl);
    EXPECT_EQ(other.status, 1);
    EXPECT_NE(other.err.find("holds Modem'sID number=00000071, not 00000070"), std::string::npos) << other.err;
    EXPECT_EQ(Writes(0), std::vector<std::string>{});
    // The refusal comes before the backup as well, so not even the folder has been made.
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path("data/dtu-config/backups")));
    const RunResult same = Run("--port " + port + " --unit-expect \"Modem'sID number=00000071\" load " + tmpl);
    EXPECT_EQ(same.status, 0) << same.err;
    // The template's identity equals the device's, which leaves LORA ID as the one difference.
    EXPECT_EQ(Writes(0), std::vector<std::string>{"AT+LID=9"});
}

TEST_F(CliProvisionTest, DryRunListsEachUnitsCommandsAndSendsNone)
{
    const std::string tmpl = Template({{"LORA ID", "5"}});
    const std::vector<std::string> ports = {Device("00000051"), Device("00000052")};
    const std::string csv =
        m_folder.Write("units.csv", "port,Access Point Name\n" + ports[0] + ",a.apn\n" + ports[1] + ",\n");
    const RunResult r = Run("--dry-run provision " + tmpl + " --vars " + csv + " " + Ports(ports));
    ASSERT_EQ(r.status, 0) << r.err;
    // The first unit takes the APN from its row and the LORA ID from the template. The second has
    // an empty cell, and the template's APN is what it already holds, so one command remains. The
    // units come in the order of the ports.
    EXPECT_EQ(Lines(r.out), (std::vector<std::string>{ports[0] + " (6350-L 00000051):", "  AT+APN=a.apn", "  AT+LID=5",
                                                      ports[1] + " (6350-L 00000052):", "  AT+LID=5"}));
    EXPECT_EQ(Writes(0), std::vector<std::string>{});
    EXPECT_EQ(Writes(1), std::vector<std::string>{});
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path("data/dtu-config/backups")));
}

TEST_F(CliProvisionTest, CollectSavesEachUnitByItsDeviceTypeAndIdentity)
{
    SimOptions other;
    other.deviceType = "6350-Z";
    // The first and third device share type and identity, which would give both the same file
    // name; the expected names below tell them apart with "-2".
    const std::vector<std::string> ports = {Device("00000061"), Device("00000062", other), Device("00000061")};
    const std::string folder = m_folder.Path("fleet");
    const RunResult r = Run("--json collect " + folder + " " + Ports(ports));
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json report = nlohmann::json::parse(r.out);
    const std::vector<std::string> names = {"6350-L_00000061.cfg", "6350-Z_00000062.cfg", "6350-L_00000061-2.cfg"};
    // A set leaves open which of the two like units gets the "-2". It also drops repeats, so two
    // units reported with one file would make the comparison fail.
    std::set<std::string> files;
    for (std::size_t k = 0; k < 3; ++k) {
        const std::string file = report["units"][k]["file"];
        files.insert(std::filesystem::path(file).filename().string());
        EXPECT_EQ(std::filesystem::status(file).permissions(),
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }
    // What "Save file" writes, byte for byte.
    const std::string saved = m_folder.Path("saved.cfg");
    // Saves the same unit on its own, as the yardstick for the file collect made of it.
    ASSERT_EQ(Run("--port " + ports[1] + " save " + saved).status, 0);
    EXPECT_EQ(ReadWholeFile(report["units"][1]["file"]), ReadWholeFile(saved));
    EXPECT_EQ(files, std::set<std::string>(names.begin(), names.end()));
}

}  // namespace
