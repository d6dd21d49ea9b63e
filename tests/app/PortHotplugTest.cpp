// Ports that come and go while the window is open: the list follows, the chosen port stays
// chosen while it is there, and an open port's list waits until it closes.
#include "tests/app/FrameFixture.h"
#include "tests/link/PipePortEvents.h"
#include "tests/link/PtyPair.h"

#include <algorithm>
#include <vector>

namespace {

class PortHotplugTest : public FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        for (PtyPair& pty : m_ptys) ASSERT_TRUE(pty.ok());
    }
    void TearDown() override
    {
        if (m_writer >= 0) ::close(m_writer);
        FrameFixture::TearDown();
    }

    // The ports "plugged in" now, and an event that says so.
    void Plug(const std::vector<int>& which)
    {
        std::string extra;
        for (int k : which) extra += (extra.empty() ? "" : ":") + m_ptys[k].slavePath;
        setenv("DTU_EXTRA_PORTS", extra.c_str(), 1);
    }
    void Announce() { ASSERT_EQ(::write(m_writer, "a", 1), 1); }

    std::vector<std::string> Paths()
    {
        std::vector<std::string> paths;
        for (int i = 0; i < Combo("SerialPort")->GetCount(); ++i) {
            const std::string item = Combo("SerialPort")->GetItemAt(i)->GetText();
            paths.push_back(item.substr(item.find(' ') + 1, item.find(' ', 5) - item.find(' ') - 1));
        }
        return paths;
    }
    std::string Chosen()
    {
        const std::string item = Combo("SerialPort")->GetText();
        return item.substr(item.find(' ') + 1, item.find(' ', 5) - item.find(' ') - 1);
    }
    bool Lists(const std::vector<int>& which)
    {
        const std::vector<std::string> paths = Paths();
        if (paths.size() < which.size()) return false;
        for (std::size_t i = 0; i < which.size(); ++i)
            if (paths[i] != m_ptys[which[i]].slavePath) return false;
        return true;
    }

    PtyPair m_ptys[3];
    int m_writer = -1;
};

TEST_F(PortHotplugTest, ListFollowsPortsThatComeAndGo)
{
    Plug({0, 1});
    CreateFrame(false);
    auto source = PipePortEvents::Make(m_writer);
    ASSERT_TRUE(source);
    m_frame->WatchPorts(std::move(source));
    ASSERT_TRUE(Lists({0, 1}));
    Combo("SerialPort")->SelectItem(1);

    // Port 0 pulled, port 2 plugged in: the chosen one keeps its choice at its new place.
    Plug({2, 1});
    Announce();
    ASSERT_TRUE(PumpUntil([&] { return Lists({2, 1}); }));
    EXPECT_EQ(Chosen(), m_ptys[1].slavePath);
    EXPECT_EQ(Combo("SerialPort")->GetCurSel(), 1);

    // The chosen one pulled: the first is chosen.
    Plug({2});
    Announce();
    const auto pulled = [&] {
        const std::vector<std::string> paths = Paths();
        return std::find(paths.begin(), paths.end(), m_ptys[1].slavePath) == paths.end();
    };
    ASSERT_TRUE(PumpUntil(pulled));
    EXPECT_TRUE(Lists({2}));
    EXPECT_EQ(Combo("SerialPort")->GetCurSel(), 0);
}

TEST_F(PortHotplugTest, OpenPortKeepsItsListUntilItCloses)
{
    Plug({0});
    CreateFrame(false);
    auto source = PipePortEvents::Make(m_writer);
    ASSERT_TRUE(source);
    m_frame->WatchPorts(std::move(source));
    Combo("SerialPort")->SelectItem(0);
    Click("Open");
    ASSERT_TRUE(m_frame->Port().IsOpen());

    Plug({1, 0});
    Announce();
    Pump(std::chrono::milliseconds(100));
    EXPECT_TRUE(Lists({0})) << "renumbered under the open port";
    EXPECT_EQ(m_frame->Port().PortNumber(), 1);

    Click("Open");  // closes
    ASSERT_FALSE(m_frame->Port().IsOpen());
    ASSERT_TRUE(PumpUntil([&] { return Lists({1, 0}); }));
    EXPECT_EQ(Chosen(), m_ptys[0].slavePath);
}

}  // namespace
