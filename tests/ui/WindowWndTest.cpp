/*
 * Tests CWindowWnd and the point packing helpers without a real desktop. The fixture installs a
 * headless host before each test and removes it afterwards, while a test window logs the messages
 * that reach its handler. Create and SendMessage act at once, whereas posts and timers wait until
 * the test drains the loop, so the order of posting and draining decides what the log holds.
 */
#include "ui/WindowHost.h"
#include "ui/WindowWnd.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {

constexpr UINT MSG_PING = WM_USER + 1;

class CTestWnd : public CWindowWnd {
public:
    explicit CTestWnd(CMessageLoop& loop) { SetMessageLoop(&loop); }
    const char* GetWindowClassName() const override { return "Test"; }
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        seen.push_back(msg);
        if (msg == WM_CREATE) {
            // Read while WM_CREATE is being handled, so it shows that the handle is set before
            // Create returns.
            createdWithHandle = GetHWND() != 0;
            // WM_CREATE ends here and does not reach the base class; -1 makes Create fail.
            return failCreate ? -1 : 0;
        }
        return CWindowWnd::HandleMessage(msg, wParam, lParam);
    }
    void OnFinalMessage(HWND hwnd) override { finalHwnd = hwnd; }

    std::vector<UINT> seen;
    bool createdWithHandle = false;
    bool failCreate = false;
    HWND finalHwnd = 0;
};

// TearDown runs before the members are destroyed, so the global host pointer is cleared while the
// host still exists.
struct WindowWndTest : ::testing::Test {
    void SetUp() override { SetWindowHost(&host); }
    void TearDown() override { SetWindowHost(nullptr); }
    CHeadlessWindowHost host;
    CMessageLoop loop;
};

TEST_F(WindowWndTest, CreateSendsWmCreateAtOnceAndShowsAVisibleWindow)
{
    CTestWnd wnd(loop);
    const HWND hwnd = wnd.Create(nullptr, "6350", WS_VISIBLE | WS_OVERLAPPEDWINDOW, 0, 10, 20, 1400, 800);
    ASSERT_NE(hwnd, 0u);
    EXPECT_TRUE(wnd.createdWithHandle);
    // The log holds WM_CREATE alone, although the window was also shown.
    EXPECT_EQ(wnd.seen, (std::vector<UINT>{WM_CREATE}));
    EXPECT_TRUE(wnd.IsWindowVisible());
    EXPECT_EQ(host.GetState(&wnd)->title, "6350");
    const RECT client = wnd.GetClientRect();
    EXPECT_EQ(client.right, 1400);
    EXPECT_EQ(client.bottom, 800);
    EXPECT_EQ(wnd.Create(nullptr, "again", 0, 0, 0, 0, 1, 1), 0u);  // one window per object

    CTestWnd hidden(loop);
    ASSERT_NE(hidden.Create(nullptr, "", WS_OVERLAPPEDWINDOW, 0, 0, 0, 10, 10), 0u);
    EXPECT_FALSE(hidden.IsWindowVisible());
    EXPECT_NE(hidden.GetHWND(), hwnd);
}

TEST_F(WindowWndTest, CreateFailsWhenWmCreateRefuses)
{
    CTestWnd wnd(loop);
    wnd.failCreate = true;
    EXPECT_EQ(wnd.Create(nullptr, "", WS_VISIBLE, 0, 0, 0, 10, 10), 0u);
    EXPECT_FALSE(wnd.IsWindow());
    EXPECT_EQ(host.GetState(&wnd), nullptr);
}

TEST_F(WindowWndTest, CloseDestroysTheWindowAndLaterMessagesAreDropped)
{
    CTestWnd wnd(loop);
    const HWND hwnd = wnd.Create(nullptr, "", WS_VISIBLE, 0, 0, 0, 10, 10);
    // Left running on purpose: closing the window must remove it, which the NextTimerDeadline
    // check below confirms.
    wnd.SetTimer(101, 1);
    // Close queues WM_CLOSE, so nothing is destroyed until the loop is drained.
    wnd.Close();
    wnd.PostMessage(MSG_PING);  // queued behind WM_CLOSE: the window is gone by then
    loop.DrainOnce();
    EXPECT_EQ(wnd.seen, (std::vector<UINT>{WM_CREATE, WM_CLOSE, WM_DESTROY, WM_NCDESTROY}));
    EXPECT_EQ(wnd.finalHwnd, hwnd);
    EXPECT_FALSE(wnd.IsWindow());
    EXPECT_FALSE(loop.IsWindow(hwnd));
    EXPECT_EQ(host.GetState(&wnd), nullptr);
    EXPECT_FALSE(loop.NextTimerDeadline().has_value());
    EXPECT_FALSE(wnd.PostMessage(MSG_PING));
    EXPECT_EQ(wnd.SendMessage(MSG_PING), 0);
}

TEST_F(WindowWndTest, SystemCommandsMaximiseMinimiseAndRestoreThroughTheHost)
{
    CTestWnd wnd(loop);
    wnd.Create(nullptr, "", WS_VISIBLE, 0, 100, 100, 400, 300);
    struct Step {
        WPARAM command;
        bool zoomed;
        bool iconic;
        int width;
    };
    // Restore undoes one step at a time. A maximised window that is minimised comes back maximised
    // (1920 wide), and a second restore brings back the 400 it was created with. Minimising leaves
    // the width as it was.
    const Step steps[] = {
        {SC_MAXIMIZE, true, false, 1920}, {SC_MINIMIZE, false, true, 1920}, {SC_RESTORE, true, false, 1920},
        {SC_RESTORE, false, false, 400},  {SC_MINIMIZE, false, true, 400},  {SC_RESTORE, false, false, 400},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.command);
        wnd.SendMessage(WM_SYSCOMMAND, step.command);
        EXPECT_EQ(wnd.IsZoomed(), step.zoomed);
        EXPECT_EQ(wnd.IsIconic(), step.iconic);
        EXPECT_EQ(wnd.GetWindowRect().Width(), step.width);
    }
    EXPECT_EQ(wnd.GetWindowRect().left, 100);  // back where it was

    wnd.SendMessage(WM_SYSCOMMAND, SC_CLOSE);
    EXPECT_FALSE(wnd.IsWindow());
}

TEST_F(WindowWndTest, CenterWindowAndCoordinateConversion)
{
    host.SetWorkArea(RECT{0, 0, 2000, 1000});
    CTestWnd wnd(loop);
    wnd.Create(nullptr, "", WS_VISIBLE, 0, 0, 0, 1400, 800);
    wnd.CenterWindow();
    const RECT rect = wnd.GetWindowRect();
    // Half of the space left over: (2000 - 1400) / 2 = 300 and (1000 - 800) / 2 = 100.
    EXPECT_EQ(rect.left, 300);
    EXPECT_EQ(rect.top, 100);
    EXPECT_EQ(rect.Width(), 1400);

    POINT p{310, 95};
    wnd.ScreenToClient(p);
    EXPECT_EQ(p.x, 10);
    // 95 - 100 = -5: a point above the client area gets a negative coordinate.
    EXPECT_EQ(p.y, -5);
    wnd.ClientToScreen(p);
    EXPECT_EQ(p.x, 310);
    EXPECT_EQ(p.y, 95);
}

TEST_F(WindowWndTest, TimersAndPostsReachHandleMessage)
{
    CTestWnd wnd(loop);
    wnd.Create(nullptr, "", 0, 0, 0, 0, 10, 10);
    ASSERT_TRUE(wnd.SetTimer(102, 1));
    while (std::count(wnd.seen.begin(), wnd.seen.end(), WM_TIMER) == 0) loop.DrainOnce();
    // Stopped before the post, so that no later WM_TIMER can follow the ping in the log.
    EXPECT_TRUE(wnd.KillTimer(102));
    EXPECT_TRUE(wnd.PostMessage(MSG_PING));
    loop.DrainOnce();
    EXPECT_EQ(wnd.seen.back(), MSG_PING);
}

TEST(PointLParam, PacksSignedCoordinates)
{
    // Includes both ends of the signed 16-bit range, and a negative x whose sign must not spill
    // into y.
    const int points[][2] = {{0, 0}, {1399, 799}, {-5, 12}, {-32768, 32767}};
    for (const auto& p : points) {
        const LPARAM lp = MakePointLParam(p[0], p[1]);
        EXPECT_EQ(GetXLParam(lp), p[0]);
        EXPECT_EQ(GetYLParam(lp), p[1]);
    }
}

}  // namespace
