// The fields --json reads from the device queries' answers.
#include <gtest/gtest.h>

#include "cli/QueryOutput.h"

namespace {

using json = nlohmann::ordered_json;

// Each answer goes through QueryJson and only the fields named in its case are compared, so a case
// can leave out what it is not about. The command and the raw answer must come back unchanged for
// every kind.
TEST(QueryOutput, FieldsAreReadFromTheAnswer)
{
    struct Case {
        QueryKind kind;
        std::string answer;
        json fields;  // each of them must be in the object as given
    };
    // The signal rows follow dbm = 2 * rssi - 113: 23 gives -67, 0 gives -113 and 31 gives -51. 99
    // stands for an unknown value and becomes null, as does a number that cannot be read. In the
    // log answer the blank line and the final OK are not lines of the log.
    const Case cases[] = {
        {QueryKind::Signal, "+CSQ: 23,99\n\nOK\n", {{"rssi", 23}, {"dbm", -67}, {"ber", nullptr}, {"ok", true}}},
        {QueryKind::Signal, "+CSQ: 0,3\n\nOK\n", {{"rssi", 0}, {"dbm", -113}, {"ber", 3}}},
        {QueryKind::Signal, "+CSQ: 31,0\n\nOK\n", {{"rssi", 31}, {"dbm", -51}, {"ber", 0}}},
        {QueryKind::Signal, "+CSQ: 99,99\n\nOK\n", {{"rssi", nullptr}, {"dbm", nullptr}, {"ber", nullptr}}},
        {QueryKind::Signal, "+CSQ: junk\n\nOK\n", {{"rssi", nullptr}, {"dbm", nullptr}}},
        {QueryKind::Signal, "ERROR\n", {{"rssi", nullptr}, {"ok", false}}},
        {QueryKind::Sim, "+CPIN: READY\n\nOK\n", {{"state", "READY"}, {"imsi", nullptr}}},
        {QueryKind::Sim, "+CPIN: SIM PIN\n\nOK\n", {{"state", "SIM PIN"}}},
        {QueryKind::Sim, "460012345678901\n\nOK\n", {{"state", nullptr}, {"imsi", "460012345678901"}}},
        {QueryKind::Version,
         "Software Version: V2.3.1 Build 2018-04-18\nHardware: 6350-L\n\nOK\n",
         {{"version", "V2.3.1 Build 2018-04-18"}, {"hardware", "6350-L"}}},
        {QueryKind::Version, "something else\nOK\n", {{"version", nullptr}, {"hardware", nullptr}}},
        {QueryKind::NetMode, "+FINDNETMODE: 6\n\nOK\n", {{"mode", "6"}, {"name", "six"}}},
        {QueryKind::NetMode, "+FINDNETMODE: 2\n\nOK\n", {{"mode", "2"}, {"name", nullptr}}},
        {QueryKind::Log, "first\nsecond line\n\nOK\n", {{"lines", {"first", "second line"}}}},
        {QueryKind::Raw, "anything\nERROR\n", {{"ok", false}, {"answer", "anything\nERROR\n"}}},
    };
    // Only mode 6 has a name here, so mode 2 shows that an unnamed mode keeps its number and gets
    // a null name.
    const NetModeNames names = [](const std::string& mode) -> std::optional<std::string> {
        if (mode == "6") return "six";
        return std::nullopt;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        const json object = QueryJson(c.kind, "AT+X", c.answer, names);
        EXPECT_EQ(object["command"], "AT+X");
        EXPECT_EQ(object["answer"], c.answer);
        // The object is const, so [] cannot add a key: even a field expected to be null has to be
        // present.
        for (const auto& [key, value] : c.fields.items()) EXPECT_EQ(object[key], value) << key;
    }
}

}  // namespace
