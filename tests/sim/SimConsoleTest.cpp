/*
 * Drives the simulated device console directly, without a port or real waiting, and checks the
 * command line that configures it. A test passes bytes to Feed and time to Tick, both with a time
 * point it chooses, then collects the answer with TakeOutput, which also empties it. The console
 * moves between booting, normal and setting mode, and configuration commands are answered in the
 * last of these. The reply to AT+SHOW also goes through the tool's own parser, which ties the
 * simulator to the code it stands in for a device to. ParseSimArgs is tested apart from the
 * console.
 */
#include "tools/sim/SimConsole.h"

#include "params/ParameterTable.h"
#include "params/ShowReply.h"
#include "params/ValueDomains.h"

#include <gtest/gtest.h>

#include <set>

using namespace std::chrono_literals;
using Clock = CSimConsole::Clock;
using Mode = CSimConsole::Mode;

namespace {

// The tests give all times as offsets from this fixed point, so a 20 s time-out is checked at once
// and with the same result on each run.
const Clock::time_point t0 = Clock::time_point{} + 1000h;

// Short limits that the time points in the tests rely on: the prompt window closes at t0 + 3s, and
// 20 s without input ends setting mode.
SimOptions Quick()
{
    SimOptions o;
    o.promptSeconds = 3;
    o.idleTimeoutSeconds = 20;
    return o;
}

// A console already in setting mode; Send feeds a line and returns the answer.
struct Logged {
    // A single "s" during start-up logs in. The greeting is taken and dropped here, or it would
    // stand in front of the first answer that Send returns.
    explicit Logged(SimOptions o = Quick()) : console(o, t0)
    {
        console.Feed("s", 1, t0);
        console.TakeOutput();
    }
    // Adds the line end and returns what this line alone produced. The time is the same at each
    // call, so the idle time-out cannot strike however many lines a test sends.
    std::string Send(const std::string& line)
    {
        const std::string bytes = line + "\r\n";
        console.Feed(bytes.data(), bytes.size(), t0 + 1s);
        return console.TakeOutput();
    }
    CSimConsole console;
};

TEST(SimConsole, LoginByStartUpPrompt)
{
    CSimConsole c(Quick(), t0);
    EXPECT_EQ(c.GetMode(), Mode::Booting);
    c.Tick(t0);
    EXPECT_NE(c.TakeOutput().find("'s' key"), std::string::npos);
    c.Tick(t0 + 300ms);
    // The earlier output was already taken, so an empty string means that no new prompt was
    // written 300 ms after the first; by 500 ms there is one again.
    EXPECT_EQ(c.TakeOutput(), "");
    c.Tick(t0 + 500ms);
    EXPECT_NE(c.TakeOutput().find("'s' key"), std::string::npos);

    c.Feed("s", 1, t0 + 700ms);
    EXPECT_EQ(c.TakeOutput(), "\r\nenter setting!\r\n");
    EXPECT_EQ(c.GetMode(), Mode::Setting);
    // The login key still arriving before the first command is noise.
    const std::string line = "ssAT+CSQ\r\n";
    c.Feed(line.data(), line.size(), t0 + 800ms);
    EXPECT_EQ(c.TakeOutput(), "\r\n+CSQ: 23,99\r\n\r\nOK\r\n");
    EXPECT_EQ(c.Transcript(), (std::vector<std::string>{"s", "AT+CSQ"}));
}

TEST(SimConsole, LoginByEscapeAfterThePromptWindowAndLeavingTheMode)
{
    CSimConsole c(Quick(), t0);
    c.Tick(t0 + 3s);  // the prompt window is over
    EXPECT_EQ(c.GetMode(), Mode::Normal);
    c.TakeOutput();
    const std::string keys(5000, 's');  // the login key, sent for minutes
    // Outside the prompt window the login key has no effect: the bytes get no answer and are
    // recorded as data, and it takes +++ to enter setting mode.
    c.Feed(keys.data(), keys.size(), t0 + 4s);
    EXPECT_EQ(c.TakeOutput(), "");
    c.Feed("+++", 3, t0 + 5s);
    EXPECT_EQ(c.TakeOutput(), "\r\nenter setting!\r\n");
    EXPECT_EQ(c.GetMode(), Mode::Setting);

    // Idle time-out, measured from the last byte received.
    c.Feed("\r\n", 2, t0 + 10s);
    c.Tick(t0 + 29s);
    EXPECT_EQ(c.TakeOutput(), "");
    c.Tick(t0 + 30s);
    EXPECT_EQ(c.TakeOutput(), "\r\nSeting Timeout and quit\r\n");
    EXPECT_EQ(c.GetMode(), Mode::Normal);

    // Back in, then out by command; then a power cycle prompts again.
    c.Feed("+++", 3, t0 + 31s);
    // The empty line in front and the lower case are both accepted; command names are matched
    // without regard to case.
    const std::string quit = "\r\nat+quit\r\n";
    c.Feed(quit.data(), quit.size(), t0 + 32s);
    EXPECT_EQ(c.TakeOutput(), "\r\nenter setting!\r\n\r\nOK\r\n");
    EXPECT_EQ(c.GetMode(), Mode::Normal);
    c.PowerCycle(t0 + 40s);
    c.Tick(t0 + 40s);
    EXPECT_NE(c.TakeOutput().find("'s' key"), std::string::npos);
    // What the running device took as data for its server, the escapes left out.
    EXPECT_EQ(c.Transcript(), (std::vector<std::string>{"data:" + keys, "+++", "+++", "at+quit"}));
    // A '+' run inside a command line is a value, not the escape.
    Logged l;
    EXPECT_EQ(l.Send("AT+CONNRGST=a+++b"), "\r\nOK\r\n");
    EXPECT_EQ(l.console.State().Get("RegisterInfo"), "a+++b");
}

// The reply as the tool reads it: its own parser finds every parameter's value.
TEST(SimConsole, ShowReplyCarriesEveryParameterForTheToolsParser)
{
    SimOptions o = Quick();
    o.deviceType = "6350-Z";
    o.rfModel = "BG36";
    // A start value can be named by its parameter or by its command: AT+IPAD1 sets the row
    // "Server2's Ip", as the last checks show.
    o.initialValues = {{"LORA ID", "4711"}, {"AT+IPAD1", "10.0.0.2"}};
    // Values are the user's; the device's own text is checked here (the defaults below).
    std::set<std::string> overridden = {"LORA ID", "Server2's Ip", "Device Type"};
    // A default that contains OK would end the reply early, so it is replaced by "x" and left out
    // of the comparison with the defaults. The next test is the one that reports such a default.
    for (const ValueDomain& d : AllValueDomains())
        if (d.factoryDefault && std::string(d.factoryDefault).find("OK") != std::string::npos) {
            o.initialValues.emplace_back(d.name, "x");
            overridden.insert(d.name);
        }
    Logged l(o);
    const std::string reply = l.Send("\r\nAT+SHOW");

    const std::size_t start = reply.find("Access Point Name:");
    ASSERT_NE(start, std::string::npos);
    EXPECT_GT(reply.size() - start, 3000u);
    EXPECT_LT(reply.size() - start, 8191u);
    ASSERT_GE(reply.size(), 6u);
    EXPECT_EQ(reply.substr(reply.size() - 6), "\r\nOK\r\n");
    // The tool takes any "OK" as the end of the reply: none may come early.
    EXPECT_EQ(reply.find("OK"), reply.size() - 4);
    EXPECT_NE(reply.find("\r\nDevice Type: 6350-Z\r\nRF MODEL: BG36\r\n"), std::string::npos);
    EXPECT_NE(reply.find("\r\nDIO1 workmode:"), std::string::npos);
    EXPECT_NE(reply.find("\r\nMobus address:"), std::string::npos);

    CParameterTable table;
    table.BuildParameterTable();
    bool bg36 = false;
    ASSERT_TRUE(ParseShowReply(reply.c_str(), reply.size(), table, bg36));
    EXPECT_TRUE(bg36);
    std::size_t rows = 0;
    for (const auto& [name, row] : table) {
        // A row without a label has no line in the reply that could be compared.
        if (row.label.empty()) continue;
        ++rows;
        EXPECT_EQ(row.value, l.console.State().Get(name)) << name;
        const ValueDomain* d = FindValueDomain(name);
        if (d && d->factoryDefault && overridden.count(name) == 0) {
            EXPECT_EQ(row.value, d->factoryDefault) << name;
        }
    }
    // Guards the loop itself: with an empty table, or one almost without labels, it would pass
    // while checking next to nothing.
    EXPECT_GT(rows, 180u);
    EXPECT_EQ(table.FindParameter("LORA ID")->value, "4711");
    EXPECT_EQ(table.FindParameter("Server2's Ip")->value, "10.0.0.2");
    EXPECT_EQ(table.FindParameter("Device Type")->value, "6350-Z");
}

// The tool ends a read at the first "OK" once the start label has come: a factory default
// holding "OK" would cut every read after a factory reset short.
TEST(SimConsole, FactoryDefaultsDoNotEndTheReplyEarly)
{
    for (const ValueDomain& d : AllValueDomains())
        EXPECT_EQ(std::string(d.factoryDefault ? d.factoryDefault : "").find("OK"), std::string::npos)
            << d.name << ": " << d.factoryDefault;
}

TEST(SimConsole, WritesAreCheckedAgainstTheDomainAndFactoryRestores)
{
    Logged l;
    const ValueDomain* rate = FindValueDomain("LORA Rate");
    ASSERT_TRUE(rate && rate->check == ValueCheck::OneOf && rate->values.size() >= 2);
    // Picks a value that differs from the factory default. Otherwise the check after AT+FACTORY
    // would pass even if the reset did nothing.
    const std::string other = rate->values[0] == rate->factoryDefault ? rate->values[1] : rate->values[0];

    struct Case {
        std::string line;
        std::string answer;
        const char* name;
        std::string value;  // afterwards
    };
    const Case cases[] = {
        {"AT+RSPD=" + other, "\r\nOK\r\n", "LORA Rate", other},
        {"AT+RSPD=not-a-rate", "\r\nERROR\r\n", "LORA Rate", other},
        {"at+ipad1=10.1.2.3", "\r\nOK\r\n", "Server2's Ip", "10.1.2.3"},
        {"AT+IPAD1=10.1.2", "\r\nERROR\r\n", "Server2's Ip", "10.1.2.3"},
        {"AT+NOSUCH=1", "\r\nERROR\r\n", "LORA Rate", other},
        {"AT+BOGUS", "\r\nERROR\r\n", "LORA Rate", other},
    };
    // The rows run in order on one console and build on each other: a refused write expects the
    // value that the last accepted one left behind.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(l.Send(c.line), c.answer);
        EXPECT_EQ(l.console.State().Get(c.name), c.value);
    }

    // Mirror rows share one stored value.
    const ValueDomain* mode = FindValueDomain("DIO1 workmode");
    ASSERT_TRUE(mode && mode->values.size() >= 2);
    // The command is sent once, yet both row names must then return the new value, and both follow
    // the reset further down.
    EXPECT_EQ(l.Send("AT+DIOWORKMODE1=" + mode->values[1]), "\r\nOK\r\n");
    EXPECT_EQ(l.console.State().Get("I/O1 Mode"), mode->values[1]);
    EXPECT_EQ(l.console.State().Get("DIO1 workmode"), mode->values[1]);

    EXPECT_EQ(l.Send("\r\nAT+FACTORY"), "\r\nOK\r\n");
    EXPECT_EQ(l.console.State().Get("LORA Rate"), rate->factoryDefault);
    EXPECT_EQ(l.console.State().Get("I/O1 Mode"), mode->factoryDefault);
    EXPECT_EQ(l.console.State().Get("Device Type"), "6350-L");
}

// The transfer protocols follow the radio module, as the form offers them.
TEST(SimConsole, TransferProtocolsFollowTheRadioModule)
{
    for (const char* rf : {"BG36", "EC20"}) {
        SimOptions o = Quick();
        o.rfModel = rf;
        Logged l(o);
        // BG36 takes TCP and refuses COAP, EC20 does the reverse, and UDP works with both.
        const bool bg36 = std::string(rf) == "BG36";
        EXPECT_EQ(l.Send("AT+TRNPRO=TCP"), bg36 ? "\r\nOK\r\n" : "\r\nERROR\r\n") << rf;
        EXPECT_EQ(l.Send("AT+TRNPRO=COAP"), bg36 ? "\r\nERROR\r\n" : "\r\nOK\r\n") << rf;
        EXPECT_EQ(l.Send("AT+TRNPRO=UDP"), "\r\nOK\r\n") << rf;
    }
}

TEST(SimConsole, DeviceQueriesAndFaults)
{
    SimOptions o = Quick();
    // The three faults differ: the first CSQ query fails and the second succeeds, a command in
    // errorFor gets ERROR, and one in noAnswer gets nothing at all. The names match in either
    // case, as "at+ver" here and "At+VER" below show.
    o.csqErrorOnce = true;
    o.noAnswer = {"AT+SHOW"};
    o.errorFor = {"at+ver"};
    Logged l(o);
    EXPECT_EQ(l.Send("At+CSQ"), "\r\nERROR\r\n");
    EXPECT_EQ(l.Send("At+CSQ"), "\r\n+CSQ: 23,99\r\n\r\nOK\r\n");
    EXPECT_EQ(l.Send("AT+FINDNETMODE"), "\r\n+FINDNETMODE: 2\r\n\r\nOK\r\n");
    EXPECT_EQ(l.Send("\r\nAt+CPIN?"), "\r\n+CPIN: READY\r\n\r\nOK\r\n");
    EXPECT_NE(l.Send("\r\nAt+CIMI").find("\r\nOK\r\n"), std::string::npos);
    EXPECT_EQ(l.Send("At+VER"), "\r\nERROR\r\n");
    EXPECT_EQ(l.Send("\r\nAT+SHOW"), "");

    const std::string log = l.Send("at+READFILELOG");
    EXPECT_GT(log.size(), 3000u);
    EXPECT_EQ(log.find("OK"), log.size() - 4);

    // The clock keeps the quoted text without the number after it. The form is strict: a month
    // written as 4 in place of 04 is refused, and the time set before stays.
    EXPECT_EQ(l.Send("AT+EXCCLK=\"2018/04/18,14:05:00\",5"), "\r\nOK\r\n");
    EXPECT_EQ(l.console.ClockText(), "2018/04/18,14:05:00");
    EXPECT_EQ(l.Send("AT+EXCCLK=\"2018/4/18,14:05:00\",5"), "\r\nERROR\r\n");
    EXPECT_EQ(l.console.ClockText(), "2018/04/18,14:05:00");

    SimOptions e = Quick();
    e.echo = true;
    Logged el(e);
    // Byte by byte: the answer comes between the echoed CR and LF.
    EXPECT_EQ(el.Send("AT+LID=7"), "AT+LID=7\r\r\nOK\r\n\n");

    SimOptions z = Quick();
    z.zeroBytes = true;
    Logged zl(z);
    const std::string reply = zl.Send("AT+SHOW");
    EXPECT_NE(reply.find('\0'), std::string::npos);
    // The zero bytes come ahead of the start label, so a reader that stops at the first zero would
    // never reach the parameters.
    EXPECT_LT(reply.find('\0'), reply.find("Access Point Name:"));
}

TEST(SimOptions, CommandLine)
{
    const char* argv[] = {"dtu-sim",
                          "--type",
                          "M5r20",
                          "--rf",
                          "BG36",
                          "--set",
                          "LORA ID=12",
                          "--baud",
                          "9600",
                          "--prompt-seconds",
                          "1.5",
                          "--idle-timeout",
                          "30",
                          "--no-answer",
                          "at+show",
                          "--error",
                          "AT+IPAD",
                          "--csq-error-once",
                          "--hangup-after",
                          "100",
                          "--zero-bytes",
                          "--echo",
                          "--transcript",
                          "/tmp/t",
                          "--link",
                          "/tmp/l"};
    SimOptions o;
    std::string error;
    ASSERT_TRUE(ParseSimArgs(static_cast<int>(std::size(argv)), argv, o, error)) << error;
    EXPECT_EQ(o.deviceType, "M5r20");
    EXPECT_EQ(o.rfModel, "BG36");
    ASSERT_EQ(o.initialValues.size(), 1u);
    EXPECT_EQ(o.initialValues[0], (std::pair<std::string, std::string>{"LORA ID", "12"}));
    EXPECT_EQ(o.baud, 9600);
    EXPECT_DOUBLE_EQ(o.promptSeconds, 1.5);
    EXPECT_DOUBLE_EQ(o.idleTimeoutSeconds, 30);
    // The command was given as "at+show" and is stored in capitals, which is what makes the later
    // match independent of case.
    EXPECT_EQ(o.noAnswer.count("AT+SHOW"), 1u);
    EXPECT_EQ(o.errorFor.count("AT+IPAD"), 1u);
    EXPECT_TRUE(o.csqErrorOnce && o.zeroBytes && o.echo);
    EXPECT_EQ(o.hangupAfterBytes, 100);
    EXPECT_EQ(o.transcriptFile, "/tmp/t");
    EXPECT_EQ(o.linkPath, "/tmp/l");

    for (const char* bad : {"--baud", "--frobnicate", "--set"}) {
        // Each option fails for its own reason: "x" is no number for --baud, --frobnicate is
        // unknown, and --set needs an equals sign. The third letter of the option picks the text
        // that suits it.
        const char* args[] = {"dtu-sim", bad, bad[2] == 's' ? "novalue" : "x"};
        SimOptions ignored;
        EXPECT_FALSE(ParseSimArgs(3, args, ignored, error)) << bad;
    }
}

// A Chinese device keeps its texts in GBK: --set takes them as UTF-8 (and raw bytes escaped).
TEST(SimOptions, SetValuesAreKeptInTheDevicesCodePage)
{
    struct Case {
        std::vector<const char*> args;
        const char* stored;  // nullptr: refused
    } cases[] = {
        {{"--set", "DIO1 high level information=高电平"}, "\xB8\xDF\xB5\xE7\xC6\xBD"},
        {{"--set", "DIO1 high level information=高", "--codepage", "UTF-8"}, "\xE9\xAB\x98"},
        {{"--set", "DIO1 high level information=a\\xC6"}, "a\xC6"},
        {{"--set", "DIO1 high level information=한"}, nullptr},
        {{"--codepage", "UTF-16", "--set", "LORA ID=1"}, nullptr},
    };
    // Without --codepage the text is converted to GBK, 2 bytes for each of the three characters in
    // the first row. In the second row --codepage follows --set and still applies, so the order
    // does not matter. A character that GBK lacks is refused, as is UTF-16 as a code page.
    for (const Case& c : cases) {
        // The parser expects the program name as the first argument, so it has to be put in front
        // of each row.
        std::vector<const char*> argv = {"dtu-sim"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        SimOptions o;
        std::string error;
        const bool ok = ParseSimArgs(static_cast<int>(argv.size()), argv.data(), o, error);
        ASSERT_EQ(ok, c.stored != nullptr) << c.args[1] << " " << error;
        if (ok) EXPECT_EQ(o.initialValues.at(0).second, c.stored);
        else EXPECT_FALSE(error.empty());
    }
}

}  // namespace
