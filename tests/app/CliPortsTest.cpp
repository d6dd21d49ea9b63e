// dtucfg's ports: the forms --port takes, and `ports --json`.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

#include "tests/app/CliRun.h"
#include "tests/support/TempFolder.h"
#include "tools/sim/SimDevice.h"

namespace {

// Runs the built dtucfg against one simulated device that can be reached by its pseudo-terminal
// path and by two symbolic links in a temporary folder. SetUp starts the device before it makes
// the links, because both point at the path the running device reports. One test passes each form
// of name to --port and looks at the exit status and the text printed; the other reads the port
// list as plain text and as JSON. DTU_EXTRA_PORTS in the environment adds the device to that list,
// where it gets the item name COM1.
class CliPortsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.ok());
        std::string error;
        ASSERT_TRUE(m_device.Start(&error)) << error;
        // Another name of the device, as /dev/serial/by-id gives one.
        m_link = m_folder.Path("usb-Acme_DTU_Console_0042-if00-port0");
        std::filesystem::create_symlink(m_device.SlavePath(), m_link);
        m_byPath = m_folder.Path("pci-0000:00:14.0-usb-0:1:1.0-port0");
        std::filesystem::create_symlink(m_device.SlavePath(), m_byPath);
    }
    TempFolder m_folder{"dtucfg-ports"};
    CSimDevice m_device{SimOptions{}};
    std::string m_link;
    std::string m_byPath;
};

TEST_F(CliPortsTest, PortIsNamedByPathByLinkOrByItsItem)
{
    // The two item cases and the COM99 run get this; the path cases run with an empty environment
    // string, so a path works without being listed.
    const std::string extra = "DTU_EXTRA_PORTS=" + m_device.SlavePath();
    struct Case {
        const char* what;
        std::string args;
        std::string env;
    };
    const Case cases[] = {
        {"device path", "--port " + m_device.SlavePath() + " ver", ""},
        {"another name of it", "--port " + m_link + " ver", ""},
        {"a name with colons, as /dev/serial/by-path has", "--port " + m_byPath + " ver", ""},
        {"its item", "--port COM1 ver", extra},
        {"its item in small letters", "--port com1 ver", extra},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RunResult r = RunCli(c.args, c.env);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("Software Version:"), std::string::npos) << r.out;
    }

    // A file that is no terminal says so, in the run's language.
    for (const auto& [lang, says] : {std::pair{"en", "dtucfg: /etc/passwd is not a serial port"},
                                     std::pair{"zh", "dtucfg: /etc/passwd 不是串口"}}) {
        const RunResult r = RunCli(std::string("--lang ") + lang + " --port /etc/passwd ver");
        EXPECT_EQ(r.status, 3);
        // rfind with position 0 tries a match at the start alone, so this is a prefix test.
        EXPECT_EQ(r.err.rfind(says, 0), 0u) << r.err;
        EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
    }

    // COM1 exists in this run and COM99 does not. An unknown item ends with status 2, while a file
    // that exists but is no terminal ended with 3 above.
    const RunResult missing = RunCli("--port COM99 ver", extra);
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("there is no port COM99"), std::string::npos) << missing.err;
    EXPECT_EQ(missing.out, "");
}

TEST_F(CliPortsTest, PortsPrintsTheDescriptionsAndJson)
{
    const std::string env = "DTU_EXTRA_PORTS=" + m_link;
    const std::string item = "COM1 " + m_link + " (pseudo-terminal " + m_device.SlavePath() + ")";
    const RunResult text = RunCli("ports", env);
    ASSERT_EQ(text.status, 0) << text.err;
    // The first line alone is compared, since the machine running the test may have ports of its
    // own further down.
    EXPECT_EQ(text.out.substr(0, text.out.find('\n')), item);

    const RunResult json = RunCli("--json ports", env);
    ASSERT_EQ(json.status, 0) << json.err;
    // With false as the last argument a parse error gives a discarded value instead of an
    // exception; is_array() is then false and the assertion prints the raw output.
    const nlohmann::json ports = nlohmann::json::parse(json.out, nullptr, false);
    ASSERT_TRUE(ports.is_array() && !ports.empty()) << json.out;
    EXPECT_EQ(ports[0]["name"], "COM1");
    EXPECT_EQ(ports[0]["path"], m_link);
    EXPECT_EQ(ports[0]["description"], "pseudo-terminal " + m_device.SlavePath());
    // This covers the machine's own ports too: a detail that is not known must still be there as a
    // string, not left out or null.
    for (const auto& port : ports)
        for (const char* key : {"name", "path", "description", "product", "maker", "serial", "by_id"})
            EXPECT_TRUE(port.contains(key) && port[key].is_string()) << key << " in " << port.dump();
}

}  // namespace
