// Password values stay out of the log: write commands, echoed replies, split blocks.
#include "link/LogMask.h"

#include "link/DeviceDialog.h"
#include "params/ParameterTable.h"
#include "params/Secrets.h"
#include "params/ShowReply.h"

#include "DialogFakes.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The table is gone once this returns, so the terms have to stand without it. Built from the real
// table, they follow its secret rows instead of a list kept here.
SecretTerms DeviceSecrets()
{
    CParameterTable table;
    table.BuildParameterTable();
    return SecretTermsFromTable(table);
}

TEST(LogMask, SecretTermsComeFromTheSecretRowsOfTheTable)
{
    const SecretTerms terms = DeviceSecrets();
    for (const char* command : {"AT+PASSWORD", "AT+SMSDPSWD", "AT+SMSCPW", "AT+DONPSWD", "AT+DOFFPSWD"})
        EXPECT_NE(std::find(terms.commands.begin(), terms.commands.end(), command), terms.commands.end()) << command;
    // The exact count catches a term too many as well as one missing. A new secret row with a
    // write command of its own needs adding to the list above and to this number.
    EXPECT_EQ(terms.commands.size(), 5u);
    EXPECT_NE(std::find(terms.labels.begin(), terms.labels.end(), "PPP Authentication Password:"), terms.labels.end());
    // A term label must not begin with the CR of a line break. front() needs a label that is not
    // empty.
    for (const std::string& label : terms.labels) EXPECT_NE(label.front(), '\r');
}

TEST(LogMask, MaskCommandHidesOnlySecretValues)
{
    const SecretTerms terms = DeviceSecrets();
    // Each pair is the command as sent and as it may be shown. A value turns into six asterisks
    // whatever its length, so "1234" and "on pw" look alike, and blanks after the "=" go with it.
    // An empty value and a command without "=" stay as they are, and the whole name has to match:
    // PASSWORDX is not PASSWORD.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"AT+PASSWORD=secret\r\n", "AT+PASSWORD=******\r\n"},
        {"AT+SMSCPW=1234\r\n", "AT+SMSCPW=******\r\n"},
        {"AT+DONPSWD=on pw\r\n", "AT+DONPSWD=******\r\n"},
        {"AT+PASSWORD=\r\n", "AT+PASSWORD=\r\n"},
        {"AT+APN=cmnet\r\n", "AT+APN=cmnet\r\n"},
        {"AT+PASSWORD\r\n", "AT+PASSWORD\r\n"},
        {"\r\nAT+SHOW\r\n", "\r\nAT+SHOW\r\n"},
        // The device takes commands in any case, and ends a command line at a CR or an LF.
        {"AT+Password=X\r\n", "AT+Password=******\r\n"},
        {"at+smscpw=1234\r\n", "at+smscpw=******\r\n"},
        {"AT+VER\rat+donpswd=pw\nAT+APN=x\r\n", "AT+VER\rat+donpswd=******\nAT+APN=x\r\n"},
        // ... and with blanks anywhere in the name and around the "=".
        {"AT+PASSWORD =x\r\n", "AT+PASSWORD =******\r\n"},
        {"at + Password\t=  x y\r\n", "at + Password\t=******\r\n"},
        {" AT+SMSCPW= 1234", " AT+SMSCPW=******"},
        {"AT+APN = cmnet\r\n", "AT+APN = cmnet\r\n"},
        {"AT+PASSWORDX=x\r\n", "AT+PASSWORDX=x\r\n"},
    };
    for (const auto& [command, shown] : cases) EXPECT_EQ(MaskCommand(command, terms), shown);
}

TEST(LogMask, MaskerHidesValuesSplitAnywhereAcrossBlocks)
{
    const SecretTerms terms = DeviceSecrets();
    const std::string reply = "\r\nAT+SHOW\r\nAccess Point Name: cmnet\r\nPPP Authentication Password: s3cr3t\r\n"
                              "User Id: card\r\nData Daemon PPP On Password:onpw\r\nOK\r\n";
    // The reply fed in one piece is the reference for all cuts. It is first compared with a
    // written-out text, so the loop below cannot merely agree with a wrong result.
    LogMasker whole(terms);
    const std::string expected = whole.Feed(reply);
    EXPECT_EQ(expected, "\r\nAT+SHOW\r\nAccess Point Name: cmnet\r\nPPP Authentication Password: ******\r\n"
                        "User Id: card\r\nData Daemon PPP On Password:******\r\nOK\r\n");
    // Every cut point, inside labels, values and line ends, gives the same text.
    for (std::size_t cut = 1; cut < reply.size(); ++cut) {
        // A masker carries state from one block to the next, so each cut starts with a new one.
        // Only the joined output counts: text held back at the cut is fine if the second call
        // gives it out.
        LogMasker masker(terms);
        std::string shown = masker.Feed(reply.substr(0, cut));
        shown += masker.Feed(reply.substr(cut));
        ASSERT_EQ(shown, expected) << "cut at " << cut;
    }
}

TEST(LogMask, EchoedSecretWriteIsMaskedAndNothingElse)
{
    LogMasker masker(DeviceSecrets());
    EXPECT_EQ(masker.Feed("AT+SMSDPSWD=9876\r\nOK\r\n"), "AT+SMSDPSWD=******\r\nOK\r\n");
    // A masker built without terms knows no secrets and passes the text through unchanged.
    EXPECT_EQ(LogMasker().Feed("PPP Authentication Password: x\r\n"), "PPP Authentication Password: x\r\n");
    EXPECT_EQ(LogMasker(DeviceSecrets()).Feed("at+Password=9876\r\n"), "at+Password=******\r\n");
    // Unlike MaskCommand, which drops the blanks after the "=", the masker keeps the one it finds
    // there.
    EXPECT_EQ(LogMasker(DeviceSecrets()).Feed("AT + PASSWORD = 9876\r\nAT+APN = x\r\n"),
              "AT + PASSWORD = ******\r\nAT+APN = x\r\n");
}

// Feeds the blocks through the receive side and returns the log; the buffer keeps the reply.
std::string LogOfBlocks(const SecretTerms& terms, const std::vector<std::string>& blocks, CReceiveBuffer& rx)
{
    // A configuration read is pending, so the blocks count as its reply.
    std::atomic<int> pending{KIND_READ_CONFIG};
    CManualResetEvent event;
    CJobQueue jobs;
    FakePort port;
    std::atomic<bool> loggedIn{true};
    // A plain string without a lock is enough while postLog is called on the thread that feeds the
    // blocks.
    std::string log;
    CDeviceDialog dialog{DeviceDialogContext{.received = rx,
                                             .pendingKind = pending,
                                             .replyEvent = event,
                                             .jobs = jobs,
                                             .port = port,
                                             .loggedIn = loggedIn,
                                             .postLog = [&log](const std::string& text) { log += text; },
                                             .texts = &kFakeTexts,
                                             .secrets = &terms}};
    for (const std::string& block : blocks) dialog.OnReceive(block.data(), static_cast<int>(block.size()));
    return log;
}

// Whenever the parser takes a value as a secret, no three bytes of it show in the log: with a
// zero byte put in or over any byte of the secret's line, a lone CR or LF put anywhere in it,
// and the reply cut in two at any point.
TEST(LogMask, NoSecretTheParserStoresShowsInTheLog)
{
    const SecretTerms terms = DeviceSecrets();
    CParameterTable table;
    table.BuildParameterTable();
    // Any three-byte piece, such as "Qx7", counts as a leak, which only means something while no
    // label and no other part of the reply holds such a piece.
    const std::string value = "Qx7Vw9Kz";
    // There is no line end after "cmnet": the line break before the secret's label has to come
    // from row.label itself.
    const std::string start = "\r\nAccess Point Name: cmnet";
    // Counts the runs in which the parser really stored a value. Were it zero, the leak check
    // would never have run and the test would pass without proving anything.
    int secretsStored = 0;
    for (const auto& [name, row] : table) {
        if (!IsSecretParameter(name)) continue;
        SCOPED_TRACE(name);
        // The parser on this row alone finds what it finds in the whole table.
        CParameterTable secretRow;
        secretRow.AddParameter(row.tab, row.kind, name, row.label, row.command);
        const std::string line = row.label + " " + value + "\r\n";
        std::vector<std::string> lines;
        for (std::size_t p = 0; p <= line.size(); ++p) {
            // The zero byte needs the count-and-character constructor, since a "\0" literal would
            // add an empty string. Insertions also go behind the last byte, overwrites cannot: a
            // line of 40 bytes gives 3 * 41 + 40 = 163 variants.
            lines.push_back(line.substr(0, p) + std::string(1, '\0') + line.substr(p));
            lines.push_back(line.substr(0, p) + "\r" + line.substr(p));
            lines.push_back(line.substr(0, p) + "\n" + line.substr(p));
            if (p < line.size()) lines.push_back(line.substr(0, p) + std::string(1, '\0') + line.substr(p + 1));
        }
        for (const std::string& variant : lines) {
            const std::string reply = start + variant + "\r\nOK\r\n";
            // Cuts before the secret's line are all alike.
            for (std::size_t cut = start.size(); cut <= start.size() + variant.size(); ++cut) {
                CReceiveBuffer rx;
                // At the last cut the second block is just "\r\nOK\r\n"; at the first, it holds
                // the whole line of the secret.
                const std::string log = LogOfBlocks(terms, {reply.substr(0, cut), reply.substr(cut)}, rx);
                bool bg36 = false;
                // The row is reused for every run, so a value left from the run before would pass
                // for one stored now.
                secretRow.ParameterAt(name).value.clear();
                // The parser reads the very bytes the receive side kept, with their length,
                // because a zero byte may stand among them.
                rx.WithText([&](const char* text, std::size_t length) {
                    return ParseShowReply(text, length, secretRow, bg36);
                });
                // Where the parser finds no value there is no secret to protect, and the log may
                // show the damaged line.
                if (secretRow.ParameterAt(name).value.empty()) continue;
                ++secretsStored;
                // Six pieces, from "Qx7" to "9Kz". Searching for the whole value would miss a leak
                // of the part before or after a break put into it.
                for (std::size_t i = 0; i + 3 <= value.size(); ++i)
                    ASSERT_EQ(log.find(value.substr(i, 3)), std::string::npos)
                        << testing::PrintToString(variant) << " cut at " << cut << ": " << testing::PrintToString(log);
            }
        }
    }
    EXPECT_GT(secretsStored, 0);
}

TEST(LogMask, ReceiveSideLogsMaskedTextButKeepsTheRealBytes)
{
    const SecretTerms terms = DeviceSecrets();
    CReceiveBuffer rx;
    std::atomic<int> pending{KIND_READ_CONFIG};
    CManualResetEvent event;
    CJobQueue jobs;
    FakePort port;
    std::atomic<bool> loggedIn{true};
    LogSink log;
    CDeviceDialog dialog{DeviceDialogContext{.received = rx,
                                             .pendingKind = pending,
                                             .replyEvent = event,
                                             .jobs = jobs,
                                             .port = port,
                                             .loggedIn = loggedIn,
                                             .postLog = [&log](const std::string& text) { log.Add(text); },
                                             .texts = &kFakeTexts,
                                             .secrets = &terms}};

    // The cuts fall inside the label's "Password" and inside the value, between "top" and
    // "secret".
    for (const std::string block :
         {"\r\nAccess Point Name: cmnet\r\nPPP Authentication Pa", "ssword: top", "secret\r\nOK\r\n"})
        dialog.OnReceive(block.data(), static_cast<int>(block.size()));
    EXPECT_TRUE(event.IsSet());
    // The halves are looked for one by one, as each arrives in its own block and could leak alone.
    EXPECT_EQ(log.All().find("secret"), std::string::npos);
    EXPECT_EQ(log.All().find("top"), std::string::npos);
    EXPECT_NE(log.All().find("PPP Authentication Password: ******\r\nOK\r\n"), std::string::npos);
    // Masking touches only the logged copy. The buffer must keep the real value, because the
    // configuration is parsed from it.
    EXPECT_TRUE(rx.Contains("PPP Authentication Password: topsecret\r\n"));

    // Sending follows the same rule: the port gets the real password, the log the masked command.
    // The log entry adds a line end to the command's own, hence the two at its end.
    dialog.ComSend("AT+PASSWORD=topsecret\r\n");
    EXPECT_EQ(port.Writes().back(), "AT+PASSWORD=topsecret\r\n");
    EXPECT_EQ(log.Lines().back(), "send:AT+PASSWORD=******\r\n\r\n");
}

}  // namespace
