// dtucfg's file and write verbs end to end: files read as the window reads them, the device
// written by the window's rules, and the device's transcript for what really went out.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "params/ConfigFile.h"
#include "tests/app/CliRun.h"
#include "tests/support/TempFolder.h"
#include "tools/sim/SimConsole.h"
#include "tools/sim/SimDevice.h"

namespace {

// The simulated device's value at the start.
std::string SimValue(const std::string& name)
{
    // A console built here with default options gives the expected value without a terminal or a
    // running device. It matches what a default StartDevice() holds, since that changes nothing
    // but promptSeconds.
    return CSimConsole(SimOptions{}, CSimConsole::Clock::now()).State().Get(name);
}

// Compares whole lines, so "LORA ID=4711" is not found in a line such as "LORA ID=47110"; a plain
// find on the output would accept both.
bool Has(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Holds one temp folder and one simulated device at a time. File() puts configurations into the
// folder without a device; StartDevice() must come before Writes(), which reads the transcript of
// the device started last.
class CliWriteTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.ok()); }

    std::string StartDevice(SimOptions options = {})
    {
        // Overrides whatever the caller set: with no start-up window the run logs in by the escape
        // "+++" and no test waits for a prompt.
        options.promptSeconds = 0;
        // A second call in one test replaces the device: the transcript starts empty again, and a
        // port string from the earlier call no longer belongs to m_device.
        m_device = std::make_unique<CSimDevice>(std::move(options));
        std::string error;
        EXPECT_TRUE(m_device->Start(&error)) << error;
        // The trailing space lets a test append further options or the verb directly, as in port +
        // "show".
        return "--port " + m_device->SlavePath() + " ";
    }
    // A .cfg file of a device with these values, as the window saves it.
    std::string File(const std::string& name, std::vector<std::pair<std::string, std::string>> values)
    {
        SimOptions options;
        options.initialValues = std::move(values);
        const std::string path = m_folder.Path(name);
        // The text is the console's own answer to AT+SHOW, so a file and a device given the same
        // values carry the same rows. Its lines end in \r\n; a saved file has \r\r\n, as the
        // checks on saved text below show.
        EXPECT_TRUE(WriteConfigFile(path, CSimConsole(options, CSimConsole::Clock::now()).ShowReply()));
        return path;
    }
    // The device's commands that write a value.
    std::vector<std::string> Writes() const
    {
        std::vector<std::string> writes;
        // The equals sign tells a write from the rest: "AT+LID=5" counts, while "+++", "AT+SHOW"
        // and "at+quit" do not. AT+FACTORY has no equals sign either, so tests of the reset look
        // at the transcript or the device's values instead.
        for (const std::string& line : m_device->Transcript())
            if (line.find('=') != std::string::npos) writes.push_back(line);
        return writes;
    }

    TempFolder m_folder{"dtucfg-files"};
    std::unique_ptr<CSimDevice> m_device;
};

TEST_F(CliWriteTest, DumpAndDiffReadFilesAsTheWindowDoesAndHidePasswords)
{
    // The two files differ in one open value and one password, so the diff below has to report a
    // changed password without showing either text.
    const std::string a = File("a.cfg", {{"LORA ID", "4711"}, {"Password", "s3cret"}});
    const std::string b = File("b.cfg", {{"LORA ID", "99"}, {"Password", "other"}});

    const RunResult dump = RunCli("dump " + a);
    ASSERT_EQ(dump.status, 0) << dump.err;
    const std::vector<std::string> lines = Lines(dump.out);
    EXPECT_TRUE(Has(lines, "LORA ID=4711"));
    EXPECT_TRUE(Has(lines, "Device Type=6350-L"));
    EXPECT_TRUE(Has(lines, "Password=******"));
    // Searches the whole output and not just the Password line, so the secret may not turn up
    // under another name either.
    EXPECT_EQ(dump.out.find("s3cret"), std::string::npos);
    EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end()));
    EXPECT_FALSE(Has(lines, "I/O selection="));  // it has no line of its own

    const RunResult json = RunCli("--json --show-secrets dump " + a);
    ASSERT_EQ(json.status, 0) << json.err;
    // ordered_json keeps the members in the order they were printed. Plain nlohmann::json sorts
    // its keys, and the check of the first key below would then say nothing about dtucfg's order.
    const nlohmann::ordered_json object = nlohmann::ordered_json::parse(json.out);
    EXPECT_EQ(object["LORA ID"], "4711");
    EXPECT_EQ(object["Password"], "s3cret");
    // One member for each printed line: both forms must carry the same set of settings.
    EXPECT_EQ(object.size(), lines.size());
    EXPECT_EQ(object.begin().key(), lines[0].substr(0, lines[0].find('=')));

    const RunResult diff = RunCli("diff " + a + " " + b);
    ASSERT_EQ(diff.status, 1) << diff.err;  // as diff(1): they differ
    // The masked lines look alike, but their presence is the sign that the passwords differ; equal
    // rows are not printed.
    EXPECT_EQ(Lines(diff.out),
              (std::vector<std::string>{"-LORA ID=4711", "+LORA ID=99", "-Password=******", "+Password=******"}));
    const RunResult jsonDiff = RunCli("--json diff " + a + " " + b);
    // In JSON a changed setting is a pair, the first file's value and then the second's.
    EXPECT_EQ(nlohmann::json::parse(jsonDiff.out)["LORA ID"], nlohmann::json::array({"4711", "99"}));
    EXPECT_EQ(RunCli("diff " + a + " " + a).out, "");
}

TEST_F(CliWriteTest, FileAndUsageErrorsSayWhatAndEndWithStatusTwo)
{
    // The line ends are those of a real configuration file, so it is the lack of known labels that
    // must be noticed.
    const std::string notes = m_folder.Write("notes.cfg", "shopping list\r\r\n");
    const std::string good = File("good.cfg", {});
    struct Case {
        std::string args;
        std::string says;
    };
    // None of these cases names a port: the fault has to be found from the arguments and files
    // alone, before a device is needed.
    const Case cases[] = {
        {"dump " + m_folder.Path("none.cfg"), "no such file"},
        {"dump " + m_folder.Root(), "cannot read"},
        // The reasons the file layers give, in the run's language too.
        {"--lang zh dump " + m_folder.Path("none.cfg"), "无法读取 " + m_folder.Path("none.cfg") + "：没有那个文件\n"},
        {"--lang zh dump " + m_folder.Root(), "：是文件夹\n"},
        {"--lang zh edit " + good + " 'LORA ID=5' -o " + m_folder.Path("no/x.cfg"),
         m_folder.Path("no") + ": 没有那个文件或目录\n"},
        {"dump " + notes, "holds no configuration"},
        {"diff " + good + " " + notes, "holds no configuration"},
        {"set LORA-ID=1", "no parameter \"LORA-ID\""},
        {"set LORA", "set takes NAME=VALUE"},
        {"--dry-run show", "--dry-run goes with load and set only"},
        {"diff a b c", "diff takes at most 2 arguments"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const RunResult r = RunCli(c.args);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        // Standard output stays empty on such errors, so a script that reads it gets no half
        // result.
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(CliWriteTest, SaveThenLoadWritesOnlyWhatTheFileChanged)
{
    SimOptions options;
    options.initialValues = {{"LORA ID", "4711"}};
    const std::string port = StartDevice(options);
    const std::string path = m_folder.Path("device.cfg");
    const RunResult save = RunCli(port + "save " + path);
    ASSERT_EQ(save.status, 0) << save.err;
    const std::string saved = ReadWholeFile(path);
    // The line end in front pins the label to the start of a line, and the one behind it proves
    // that the value ends there.
    EXPECT_NE(saved.find("\r\r\nLORA ID: 4711\r\r\n"), std::string::npos);
    // It holds the device's passwords: for its owner alone, whatever the umask lets others read.
    EXPECT_EQ(std::filesystem::status(path).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    // Loading back what was just saved is the base case: each value equals the device's, so no
    // write is due.
    const RunResult same = RunCli(port + "load " + path);
    ASSERT_EQ(same.status, 0) << same.err;
    EXPECT_EQ(same.out, "");
    EXPECT_EQ(Writes(), std::vector<std::string>{});

    std::string text = saved;
    // 13 is the length of "LORA ID: 4711", 9 characters of label, colon and space plus 4 digits;
    // another initial value needs another count here.
    text.replace(text.find("LORA ID: 4711"), 13, "LORA ID: 99");
    const std::string edited = m_folder.Write("edited.cfg", text);
    const RunResult dry = RunCli(port + "--dry-run load " + edited);
    ASSERT_EQ(dry.status, 0) << dry.err;
    // A dry run prints the bare command. The word "accepted" is a verdict, and without a device's
    // answer there is none.
    EXPECT_EQ(dry.out, "AT+LID=99\n");
    EXPECT_EQ(Writes(), std::vector<std::string>{});

    const RunResult diff = RunCli(port + "diff " + edited);
    // The file is the "-" side and the device the "+" side. The device still shows 4711, which
    // also confirms that the dry run changed nothing.
    EXPECT_EQ(Lines(diff.out), (std::vector<std::string>{"-LORA ID=99", "+LORA ID=4711"}));

    const RunResult load = RunCli(port + "load " + edited);
    ASSERT_EQ(load.status, 0) << load.err;
    // Three views of the same write must agree: what dtucfg reports, what arrived on the line, and
    // what the device now holds.
    EXPECT_EQ(load.out, "accepted AT+LID=99\n");
    EXPECT_EQ(Writes(), std::vector<std::string>{"AT+LID=99"});
    EXPECT_EQ(m_device->Value("LORA ID"), "99");

    // A save that cannot be written: the reason on one line, the old file kept.
    const RunResult nowhere = RunCli(port + "save " + m_folder.Path("gone/device.cfg"));
    EXPECT_EQ(nowhere.status, 2);
    EXPECT_EQ(Lines(nowhere.err).size(), 1u) << nowhere.err;
    EXPECT_NE(nowhere.err.find("No such file or directory"), std::string::npos) << nowhere.err;
}

TEST_F(CliWriteTest, SetWritesByTheSaveRulesAndNamesWhatItCannotWrite)
{
    SimOptions options;
    options.initialValues = {{"Password", "card"}};
    const std::string port = StartDevice(options);

    const RunResult set = RunCli(port + "set \"LORA ID=5\" \"DIO2 workmode=5\" \"Transferprotocol=COAP\"");
    ASSERT_EQ(set.status, 0) << set.err;
    // The verdicts come in the order of the setting names (DIO2 workmode, LORA ID,
    // Transferprotocol), not in the order of the arguments.
    EXPECT_EQ(Lines(set.out),
              (std::vector<std::string>{"accepted AT+DIOWORKMODE2=5", "accepted AT+LID=5", "accepted AT+TRNPRO=COAP"}));
    EXPECT_EQ(m_device->Value("DIO2 workmode"), "5");

    // Not offered on this model (no BG36: no PPP user), not a value the form has, out of
    // range: named, not written; the rest is.
    const RunResult mixed = RunCli(port + "--show-secrets set \"Password=x\" \"Transferprotocol=TCP\" "
                                          "\"NBBand=70000\" \"Access Point Name=a\"");
    // Status 2 means that dtucfg itself left something out, even though another setting was
    // written; a refusal by the device gives status 1, as below.
    EXPECT_EQ(mixed.status, 2);
    EXPECT_EQ(mixed.out, "accepted AT+APN=a\n");
    for (const char* named : {"\"Password\" is not offered", "\"Transferprotocol\" takes UDP, COAP", "NBBand takes"})
        EXPECT_NE(mixed.err.find(named), std::string::npos) << mixed.err;
    EXPECT_EQ(m_device->Value("Password"), "card");
    const RunResult notOffered = RunCli(port + "set \"Password=x\"");
    EXPECT_EQ(notOffered.status, 2);
    EXPECT_EQ(notOffered.err.find("nothing to write"), std::string::npos) << "a refusal is no value in place";

    // 99 passes dtucfg's own rules and is turned down by the device, so the command does go out
    // and its verdict is "refused".
    const RunResult refused = RunCli(port + "set \"LORA Power=99\"");
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "refused AT+LPR=99\n");

    // This device has already taken writes from the runs above, so the dry run is judged by an
    // unchanged count and not by an empty list.
    const std::size_t before = Writes().size();
    // The same setting given twice becomes one command.
    const RunResult dry = RunCli(port + "--dry-run set \"LORA ID=6\" \"LORA ID=6\"");
    EXPECT_EQ(dry.status, 0) << dry.err;
    EXPECT_EQ(dry.out, "AT+LID=6\n");
    EXPECT_EQ(Writes().size(), before);
}

// Values that hold the letters "OK" end no read early and swap no verdicts, at any speed and
// with a device that echoes what it receives.
TEST_F(CliWriteTest, ValuesHoldingOkNeitherCutAReadNorSwapVerdicts)
{
    // "BROKER.NET" and "TOKEN1" both contain the letters OK, which also end the device's reply. A
    // reader that stops at the first OK would lose the rest of the configuration.
    const std::vector<std::pair<std::string, std::string>> values = {{"Access Point Name", "BROKER.NET"},
                                                                     {"RegisterInfo", "TOKEN1"}};
    // The reference comes from a file and never crosses a serial line, so a read cut short cannot
    // spoil both sides of the comparison.
    const RunResult whole = RunCli("dump " + File("whole.cfg", values));
    ASSERT_EQ(whole.status, 0) << whole.err;
    ASSERT_NE(whole.out.find("Access Point Name=BROKER.NET\n"), std::string::npos);
    // At 9600 baud the reply arrives twelve times slower than at 115200, so it is split
    // differently between reads; echo adds the run's own commands to what it receives.
    for (const int baud : {9600, 115200})
        for (const bool echo : {false, true}) {
            SCOPED_TRACE(std::to_string(baud) + (echo ? " echoing" : ""));
            SimOptions options;
            options.baud = baud;
            options.echo = echo;
            options.initialValues = values;
            // Device and program get the same rate, because with different rates the run would see
            // only garbage.
            const std::string port = StartDevice(options) + "--baud " + std::to_string(baud) + " ";
            const std::string path = m_folder.Path("saved.cfg");
            const RunResult save = RunCli(port + "save " + path);
            ASSERT_EQ(save.status, 0) << save.err;
            const RunResult dump = RunCli("dump " + path);
            // Comparing the full text catches a missing tail as well as a changed value.
            EXPECT_EQ(dump.out, whole.out);
        }

    SimOptions options;
    options.echo = true;
    options.initialValues = values;
    const std::string port = StartDevice(options);
    // The echo of "AT+APN=TOK" ends in OK before the real answer comes. Taken for an answer, it
    // would shift the later verdicts by one, and the refusal of LORA Power would be printed beside
    // another command.
    const RunResult set = RunCli(port + "set \"Access Point Name=TOK\" \"LORA Power=99\" \"LORA ID=7\"");
    EXPECT_EQ(set.status, 1);
    EXPECT_EQ(Lines(set.out),
              (std::vector<std::string>{"accepted AT+APN=TOK", "accepted AT+LID=7", "refused AT+LPR=99"}));
    EXPECT_EQ(m_device->Value("Access Point Name"), "TOK");
}

// A factory reset asks first on a terminal and needs --yes elsewhere; a verb that changes a
// device needs --port once more than one port is listed. Nothing goes out before either.
TEST_F(CliWriteTest, WhatCannotBeUndoneIsAskedForOrNamed)
{
    SimOptions options;
    options.initialValues = {{"LORA ID", "4711"}};
    const std::string port = StartDevice(options);
    // The redirection travels in the program argument, and the shell accepts it before the other
    // words. It makes standard input something other than a terminal, even when the tests are
    // started from one.
    const RunResult unasked = RunCli(port + "factory", "", std::string(DTU_BUILD_DIR) + "/dtucfg </dev/null");
    EXPECT_EQ(unasked.status, 2);
    EXPECT_NE(unasked.err.find("--yes"), std::string::npos) << unasked.err;
    // The transcript is empty, not merely free of writes: the refusal comes before the login.
    EXPECT_EQ(m_device->Transcript(), std::vector<std::string>{});

    // On a terminal: the answer typed there.
    const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
    // The test holds the master end and types there; the run gets the other end as its standard
    // input and so sees a terminal.
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(grantpt(terminal), 0);
    ASSERT_EQ(unlockpt(terminal), 0);
    const std::string typed = ptsname(terminal);
    // The order matters: "n" must leave 4711 in place, and after "y" the value is gone. The other
    // way round, the check after "n" would fail.
    for (const std::string answer : {"n", "y"}) {
        SCOPED_TRACE(answer);
        // Two bytes, one letter and the line end. They are typed before the run starts and wait in
        // the terminal until it reads them.
        ASSERT_EQ(write(terminal, (answer + "\n").data(), 2), 2);
        const RunResult asked = RunCli(port + "--lang 0 factory", "", std::string(DTU_BUILD_DIR) + "/dtucfg <" + typed);
        EXPECT_NE(asked.err.find("Restore the factory settings of the device on " + m_device->SlavePath()),
                  std::string::npos)
            << asked.err;
        EXPECT_EQ(asked.status, answer == "y" ? 0 : 1) << asked.err;
        EXPECT_EQ(m_device->Value("LORA ID"), answer == "y" ? "1" : "4711");
    }
    close(terminal);

    CSimDevice other;
    ASSERT_TRUE(other.Start());
    // DTU_EXTRA_PORTS takes several paths joined by colons. RunCli unsets the variable in the test
    // process, so it has to be given in the command's own environment.
    const std::string ports = m_device->SlavePath() + ":" + other.SlavePath();
    // The reset above was already sent to the first device, so the check is that its transcript
    // grows no further.
    const std::size_t sent = m_device->Transcript().size();
    // The "-y" answers the question in advance, which leaves the unnamed port as the reason for
    // the refusal.
    for (const std::string verb : {"clock", "set \"LORA ID=5\"", "-y factory"}) {
        SCOPED_TRACE(verb);
        const RunResult unnamed = RunCli("--lang 0 " + verb, "DTU_EXTRA_PORTS=" + ports);
        EXPECT_EQ(unnamed.status, 2);
        EXPECT_NE(unnamed.err.find("name its port with --port (listed: " + m_device->SlavePath()), std::string::npos)
            << unnamed.err;
    }
    EXPECT_EQ(m_device->Transcript().size(), sent);
    EXPECT_EQ(other.Transcript(), std::vector<std::string>{});
}

TEST_F(CliWriteTest, FactoryAndClock)
{
    SimOptions options;
    options.initialValues = {{"LORA ID", "4711"}};
    std::string port = StartDevice(options);
    EXPECT_EQ(RunCli(port + "clock").status, 0);
    EXPECT_EQ(m_device->ClockText().size(), 19u);
    const RunResult factory = RunCli(port + "--yes factory");
    EXPECT_EQ(factory.status, 0) << factory.err;
    EXPECT_EQ(m_device->Value("LORA ID"), "1");

    // The options still hold 4711 as the initial value, so the new device starts from it, and a
    // refused reset must leave it there.
    options.errorFor = {"AT+FACTORY", "AT+EXCCLK"};
    port = StartDevice(options);
    EXPECT_EQ(RunCli(port + "-y factory").status, 1);
    EXPECT_EQ(RunCli(port + "clock").status, 1);
    EXPECT_EQ(m_device->Value("LORA ID"), "4711");
}

}  // namespace

namespace {

// A device value that the form's items do not hold, and an activation method the form does not
// lay out: a change of another setting writes that setting alone.
TEST_F(CliWriteTest, ValuesTheFormCannotShowAreNeverWrittenUnchanged)
{
    // Each entry is one device. The first combines several odd values, but the activation methods
    // need a device each, since a device holds one ActivateMethod at a time.
    const std::vector<std::pair<std::string, std::string>> devices[] = {
        {{"Serial Baudrate", "250000"},
         {"LORA Mode", "9"},
         {"The PPP authentication", "MSCHAP"},
         {"Protocolmodel", "trns"},
         {"EXFUN", "2"},
         {"DIO1 workmode", "9"}},
        {{"ActivateMethod", "SMSD"}},
        {{"ActivateMethod", "CTRL"}},
        {{"ActivateMethod", "MIXD"}},
        {{"ActivateMethod", "-1"}},
        {{"ThePPPauthentication", "0"}},  // a count only another model may hold
    };
    for (const auto& values : devices) {
        SCOPED_TRACE(values[0].first + "=" + values[0].second);
        SimOptions options;
        options.initialValues = values;
        const std::string port = StartDevice(options);
        const RunResult dry = RunCli(port + "--dry-run set \"LORA ID=5\"");
        EXPECT_EQ(dry.status, 0) << dry.err;
        EXPECT_EQ(dry.out, "AT+LID=5\n");
        const RunResult set = RunCli(port + "set \"LORA ID=5\"");
        EXPECT_EQ(set.status, 0) << set.err;
        // The comparison is exact: if dtucfg put a default in place of a value it cannot show,
        // that would appear here as a second write.
        EXPECT_EQ(Writes(), std::vector<std::string>{"AT+LID=5"});
        for (const auto& [name, value] : values) EXPECT_EQ(m_device->Value(name), value) << name;

        // The device's own values given back as `show` prints them are taken and write nothing.
        std::string back = port + "set \"LORA ID=6\"";
        // LORA ID=6 is the one real change. Status 0 shows that the odd values beside it were not
        // refused, although "Transferprotocol=TCP", which is not the device's own value, is
        // refused in the test above.
        for (const auto& [name, value] : values) back += " \"" + name + "=" + value + "\"";
        const RunResult given = RunCli(back);
        EXPECT_EQ(given.status, 0) << given.err;
        EXPECT_EQ(Writes(), (std::vector<std::string>{"AT+LID=5", "AT+LID=6"}));
    }
}

// What the device's reply could not carry back is never sent, and a reply cut at the read's
// end is the basis of no write at all.
TEST_F(CliWriteTest, LongValuesAreRefusedAndACutReplyWritesNothing)
{
    const std::string port = StartDevice();
    // 33 characters is one more than the limit of 32. The valid LORA ID in the same call is still
    // written, so one bad value does not stop the rest.
    const RunResult longer = RunCli(port + "set \"Access Point Name=" + std::string(33, 'a') + "\" \"LORA ID=6\"");
    EXPECT_EQ(longer.status, 2);
    EXPECT_NE(longer.err.find("longer than 32 characters"), std::string::npos) << longer.err;
    EXPECT_EQ(Writes(), std::vector<std::string>{"AT+LID=6"});

    SimOptions options;
    // 10000 characters are more than the read takes in, so the reply breaks off inside this value.
    // The new LORA ID is valid, yet it may not go out, because the run does not know the device's
    // full state.
    options.initialValues = {{"Access Point Name", std::string(10000, 'x')}};
    const std::string cut = StartDevice(options);
    const RunResult set = RunCli(cut + "--verbose set \"LORA ID=7\"");
    EXPECT_EQ(set.status, 1);
    EXPECT_NE(set.err.find("cut at \"Access Point Name\""), std::string::npos) << set.err;
    EXPECT_NE(set.err.find("Read the configuration again"), std::string::npos) << set.err;
    EXPECT_EQ(Writes(), std::vector<std::string>{});
}

}  // namespace

namespace {

// A write the device takes but keeps otherwise is named with what the device reports; the run
// fails. Every write is checked by a read after them unless --no-verify.
TEST_F(CliWriteTest, TheCheckNamesAWriteTheDeviceDidNotKeep)
{
    SimOptions options;
    // The device answers AT+LID as if it took the value but keeps the old one, so the later read
    // is what reveals it.
    options.ignoreWrite = {"AT+LID"};
    const std::string port = StartDevice(options);
    // Points the program's data folder into the test's own, so the backup made before the writes
    // stays out of the user's home.
    const std::string data = "XDG_DATA_HOME=" + m_folder.Path("data");
    const RunResult set = RunCli(port + "set \"LORA ID=5\" \"LORA Power=12\"", data);
    EXPECT_EQ(set.status, 1) << set.err;
    EXPECT_EQ(Lines(set.out),
              (std::vector<std::string>{"differs AT+LID=5 (the device reports \"1\")", "accepted AT+LPR=12"}));
    EXPECT_NE(set.err.find("1 of 2 writes were refused, not answered, not sent or differ"), std::string::npos)
        << set.err;
    // The last transcript entry is "at+quit", so [-2] is the command before the logout.
    EXPECT_EQ(m_device->Transcript().end()[-2], "AT+SHOW") << "the check, then the logout";

    const RunResult json = RunCli(port + "--json set \"LORA ID=6\"", data);
    EXPECT_EQ(json.status, 1) << json.err;
    const nlohmann::json report = nlohmann::json::parse(json.out);
    EXPECT_EQ(report["writes"][0]["setting"], "LORA ID");
    EXPECT_EQ(report["writes"][0]["command"], "AT+LID=6");
    // The verdict is the device's answer and the check is the result of the later read; here they
    // disagree, and the disagreement alone makes the run fail.
    EXPECT_EQ(report["writes"][0]["verdict"], "accepted");
    EXPECT_EQ(report["writes"][0]["check"], "differs");
    EXPECT_EQ(report["writes"][0]["reported"], "1");
    EXPECT_EQ(report["end"], "done");
    // True means that the read after the writes took place, not that it found all values in place.
    EXPECT_EQ(report["checked"], true);
    EXPECT_TRUE(report["backup"].is_string());

    const RunResult unchecked = RunCli(port + "--no-verify set \"LORA Power=13\"", data);
    EXPECT_EQ(unchecked.status, 0) << unchecked.err;
    // Standard output looks the same as after a checked write; the note on standard error tells
    // the two apart.
    EXPECT_EQ(unchecked.out, "accepted AT+LPR=13\n");
    EXPECT_NE(unchecked.err.find("settings written: 1 (not checked)"), std::string::npos) << unchecked.err;
    EXPECT_EQ(m_device->Transcript().end()[-2], "AT+LPR=13") << "no read after the write, the logout";
}

// Whatever ends the run, every queued write is printed with its verdict.
TEST_F(CliWriteTest, EveryWriteGetsAVerdictWhenTheDeviceGoesAway)
{
    SimOptions options;
    // The device disappears after the first write, while two more are still queued.
    options.hangupAfterWrites = 1;
    const std::string port = StartDevice(options);
    const RunResult set =
        RunCli(port + "set \"LORA ID=5\" \"LORA Power=12\" \"LORA TAddr=9\"", "XDG_DATA_HOME=" + m_folder.Path("data"));
    EXPECT_EQ(set.status, 3) << set.err;
    const std::vector<std::string> lines = Lines(set.out);
    ASSERT_EQ(lines.size(), 3u) << set.out;
    EXPECT_EQ(lines[0], "accepted AT+LID=5");
    EXPECT_EQ(lines[2], "not sent AT+TADDR=9");
    // Two results are allowed because it is a matter of timing whether the second command left
    // before the loss was noticed. The third is certain: a write waits for the answer to the one
    // before it.
    EXPECT_TRUE(lines[1] == "not sent AT+LPR=12" || lines[1] == "no answer AT+LPR=12") << lines[1];
    EXPECT_NE(set.err.find("the device went away"), std::string::npos) << set.err;

    const std::string again = StartDevice(options);
    const RunResult json =
        RunCli(again + "--json set \"LORA ID=5\" \"LORA Power=12\"", "XDG_DATA_HOME=" + m_folder.Path("data"));
    EXPECT_EQ(json.status, 3) << json.err;
    const nlohmann::json report = nlohmann::json::parse(json.out);
    EXPECT_EQ(report["end"], "device lost");
    EXPECT_EQ(report["checked"], false) << "a run cut short checked nothing";
}

// --timeout bounds each answer: a batch of late answers, each within it, is all written; an
// answer that does not come within it ends the run there, with nothing more sent.
TEST_F(CliWriteTest, TheTimeoutBoundsEachAnswerNotTheBatch)
{
    SimOptions options;
    // Three answers of 700 ms take 2.1 s together, more than the 1 s time-out, yet each one alone
    // is within it.
    options.lateMs = 700;
    const std::string port = StartDevice(options);
    const RunResult set =
        RunCli(port + "--login escape --timeout 1 set \"LORA ID=5\" \"LORA Power=12\" \"LORA TAddr=9\"",
               "XDG_DATA_HOME=" + m_folder.Path("data"));
    EXPECT_EQ(set.status, 0) << set.err;
    EXPECT_EQ(Lines(set.out),
              (std::vector<std::string>{"accepted AT+LID=5", "accepted AT+LPR=12", "accepted AT+TADDR=9"}));

    SimOptions silent;
    silent.noAnswer = {"AT+LPR"};  // a write waits 5 s for its answer, longer than --timeout
    const std::string quiet = StartDevice(silent);
    const RunResult cut =
        RunCli(quiet + "--login escape --timeout 1 set \"LORA ID=6\" \"LORA Power=13\" \"LORA TAddr=8\"",
               "XDG_DATA_HOME=" + m_folder.Path("data"));
    EXPECT_EQ(cut.status, 1) << cut.err;
    EXPECT_EQ(Lines(cut.out),
              (std::vector<std::string>{"accepted AT+LID=6", "no answer AT+LPR=13", "not sent AT+TADDR=8"}));
    EXPECT_NE(cut.err.find("no answer within --timeout"), std::string::npos) << cut.err;
    // AT+LPR did reach the device, so "no answer" leaves its effect open, while "not sent" for
    // AT+TADDR means that the device never saw it.
    EXPECT_EQ(Writes(), (std::vector<std::string>{"AT+LID=6", "AT+LPR=13"}));
}

// Before the first write the configuration just read is kept; `backups` lists them, newest
// first, and loading one puts the device back.
TEST_F(CliWriteTest, ABackupBeforeTheWritesPutsTheDeviceBack)
{
    SimOptions options;
    options.initialValues = {{"LORA ID", "4711"}};
    const std::string port = StartDevice(options);
    const std::string data = "XDG_DATA_HOME=" + m_folder.Path("data");
    EXPECT_EQ(RunCli("backups", data).out, "");

    const RunResult first = RunCli(port + "set \"LORA ID=5\"", data);
    ASSERT_EQ(first.status, 0) << first.err;
    // The value is already 5, so nothing is written and no backup is made; this is why two backups
    // are listed below after three runs.
    const RunResult unchanged = RunCli(port + "set \"LORA ID=5\"", data);
    ASSERT_EQ(unchanged.status, 0) << unchanged.err;
    EXPECT_EQ(unchanged.out, "");
    EXPECT_NE(unchanged.err.find("nothing to write"), std::string::npos) << unchanged.err;
    const RunResult second = RunCli(port + "set \"LORA ID=6\"", data);
    ASSERT_EQ(second.status, 0) << second.err;

    const std::vector<std::string> listed = Lines(RunCli("backups", data).out);
    ASSERT_EQ(listed.size(), 2u) << "none for the run that wrote nothing";
    const std::string folder = m_folder.Path("data/dtu-config/backups/");
    for (const std::string& path : listed) {
        // rfind with position 0 is a test for a prefix: the file name must begin with the device
        // type, directly inside the backup folder.
        EXPECT_EQ(path.rfind(folder + "6350-L_00000001_", 0), 0u) << path;
        EXPECT_TRUE(first.err.find(path) != std::string::npos || second.err.find(path) != std::string::npos)
            << "dtucfg names " << path;
    }
    // A backup holds the state before its run's write: the second run changed 5 to 6, so its file
    // says 5, and the first run's says 4711.
    EXPECT_NE(ReadWholeFile(listed[0]).find("LORA ID: 5\r\r\n"), std::string::npos) << "newest first";
    EXPECT_NE(ReadWholeFile(listed[1]).find("LORA ID: 4711\r\r\n"), std::string::npos);
    const nlohmann::json json = nlohmann::json::parse(RunCli("--json backups", data).out);
    EXPECT_EQ(json["backups"][1]["path"], listed[1]);

    const RunResult back = RunCli(port + "load " + listed[1], data);
    EXPECT_EQ(back.status, 0) << back.err;
    EXPECT_EQ(m_device->Value("LORA ID"), "4711");
}

}  // namespace

namespace {

// A file made for another model is refused unless --force, which writes only what the device's
// layout offers and names what it leaves out.
TEST_F(CliWriteTest, AFileOfAnotherModelNeedsForceAndWritesOnlyWhatTheDeviceOffers)
{
    SimOptions device;
    device.deviceType = "6350_E";
    const std::string port = StartDevice(device);
    SimOptions lora;
    lora.deviceType = "6350-L";
    lora.initialValues = {{"LORA ID", "1024"}, {"Access Point Name", "apn.example"}};
    const std::string path = m_folder.Path("lora.cfg");
    // Written directly and not through File(), which accepts values but no device type.
    ASSERT_TRUE(WriteConfigFile(path, CSimConsole(lora, CSimConsole::Clock::now()).ShowReply()));
    const std::string data = "XDG_DATA_HOME=" + m_folder.Path("data");

    const RunResult refused = RunCli(port + "load " + path, data);
    EXPECT_EQ(refused.status, 2) << refused.err;
    EXPECT_NE(refused.err.find("--force"), std::string::npos) << refused.err;
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(Writes(), std::vector<std::string>{});

    const RunResult forced = RunCli(port + "--force load " + path, data);
    EXPECT_EQ(forced.status, 2) << forced.err;  // something was left out
    // The access point name exists on both models and is written; the other setting changed above,
    // LORA ID, is not offered on this device and is named instead.
    EXPECT_EQ(forced.out, "accepted AT+APN=apn.example\n");
    EXPECT_NE(forced.err.find("not written: \"LORA ID\""), std::string::npos) << forced.err;
    EXPECT_EQ(Writes(), std::vector<std::string>{"AT+APN=apn.example"});
}

// dump and diff show what a load would do: only the rows a file carries; a row only one of two
// files carries is marked absent; a file longer than a load reads says so.
TEST_F(CliWriteTest, DumpAndDiffOfPartialAndCutFiles)
{
    // The same defaults as a device from StartDevice(), so the edits below are the whole
    // difference between file and device.
    std::string reply = CSimConsole(SimOptions{}, CSimConsole::Clock::now()).ShowReply();
    std::string partial = reply;
    for (const char* label : {"\r\nServer's Ip:", "\r\nnet mode:"}) {
        const std::size_t at = partial.find(label);
        ASSERT_NE(at, std::string::npos) << label;
        // Removes the line from its leading \r\n up to the next one. The search starts at at + 2
        // to skip the leading pair; "A\r\nnet mode: x\r\nB" becomes "A\r\nB", with one line end
        // left between the neighbours.
        partial.erase(at, partial.find("\r\n", at + 2) - at);
    }
    partial.replace(partial.find("LORA ID: 1"), 10, "LORA ID: 7");
    const std::string part = m_folder.Path("part.cfg");
    const std::string whole = m_folder.Path("whole.cfg");
    ASSERT_TRUE(WriteConfigFile(part, partial));
    ASSERT_TRUE(WriteConfigFile(whole, reply));

    const RunResult dump = RunCli("dump " + part);
    EXPECT_EQ(dump.status, 0) << dump.err;
    // The added line end lets the first line match too, and ties the name to the start of a line,
    // so a longer name with the same ending does not count.
    EXPECT_EQ(("\n" + dump.out).find("\nServer's Ip="), std::string::npos);
    EXPECT_EQ(("\n" + dump.out).find("\nnet mode="), std::string::npos);
    EXPECT_NE(dump.out.find("LORA ID=7\n"), std::string::npos);

    const RunResult diff = RunCli("diff " + part + " " + whole);
    EXPECT_EQ(diff.status, 1) << diff.err;
    // A name without an equals sign marks a row that the file does not carry; "-net mode=" would
    // instead mean a row with an empty value.
    EXPECT_EQ(Lines(diff.out), (std::vector<std::string>{"-LORA ID=7", "+LORA ID=1", "-Server's Ip",
                                                         "+Server's Ip=" + SimValue("Server's Ip"), "-net mode",
                                                         "+net mode=" + SimValue("net mode")}));
    const nlohmann::json json = nlohmann::json::parse(RunCli("--json diff " + part + " " + whole).out);
    // JSON uses null for the absent row, which keeps it apart from an empty string.
    EXPECT_TRUE(json["net mode"][0].is_null());
    EXPECT_EQ(json["net mode"][1], SimValue("net mode"));

    // Against the device, only what the file carries counts.
    const std::string port = StartDevice();
    // The rows missing from the file are not reported here, since a load would leave the device's
    // values for them alone.
    const RunResult against = RunCli(port + "diff " + part);
    EXPECT_EQ(against.status, 1) << against.err;
    EXPECT_EQ(Lines(against.out), (std::vector<std::string>{"-LORA ID=7", "+LORA ID=1"}));

    std::string longer = reply;
    // The long line goes in before the closing OK, so the text is still a complete reply; at over
    // 9000 characters it is just more than a load reads.
    longer.insert(longer.find("\r\nOK"), "\r\nNotes: " + std::string(9000, 'n'));
    const std::string cut = m_folder.Path("long.cfg");
    ASSERT_TRUE(WriteConfigFile(cut, longer));
    const RunResult cutDump = RunCli("dump " + cut);
    EXPECT_EQ(cutDump.status, 2);
    EXPECT_NE(cutDump.err.find("cut at \"Device Type\""), std::string::npos) << cutDump.err;
    // Dump and load treat the cut file differently: dump prints the part it has and fails with
    // status 2, while load fails before anything is written.
    EXPECT_NE(cutDump.out.find("LORA ID=1\n"), std::string::npos) << "what was read is still shown";
    const RunResult cutLoad = RunCli(port + "load " + cut);
    EXPECT_EQ(cutLoad.status, 2);
    EXPECT_EQ(Writes(), std::vector<std::string>{});
}

}  // namespace
