/*
 * Exercises CMessageLoop with real threads: messages posted or sent to a window's handler, tasks,
 * timers, quitting and the wake handler. The test's own thread acts as the main thread and does
 * the handling, either in Run until a quit or in single DrainOnce calls. Post queues and returns,
 * while Send from another thread blocks until the main thread has answered. A test that needs a
 * blocked sender starts it with std::async and waits for PendingSendCount to reach 1 before it
 * goes on, since otherwise the drain could run before the message is there.
 */
#include "ui/MessageLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr UINT MSG_A = WM_USER + 1;
constexpr UINT MSG_B = WM_USER + 2;
constexpr UINT MSG_SENT = WM_USER + 3;

// Waits (generously) until the condition holds; for handing work between threads in tests.
template <typename F>
bool WaitFor(F condition)
{
    // Polls once a millisecond for up to 10000 rounds, so it gives up after roughly ten seconds or
    // a little more. The final call decides the result, so the condition may run once more after
    // it has held.
    for (int i = 0; i < 10000 && !condition(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return condition();
}

// Notes each message and the thread it was handled on. The vectors have no lock: they rely on the
// loop calling the handler on the main thread, which the tests check through the recorded thread
// ids.
struct Recorder {
    std::vector<UINT> messages;
    std::vector<std::thread::id> threads;
    // The returned handler keeps a pointer to this recorder, so the recorder must not be moved or
    // destroyed while the loop may still call it.
    CMessageLoop::Handler Handler()
    {
        return [this](UINT msg, WPARAM wParam, LPARAM) -> LRESULT {
            messages.push_back(msg);
            threads.push_back(std::this_thread::get_id());
            // The answer to a sent message depends on its argument, so a sender can tell a real
            // answer from the 0 of an unhandled send: 21 gives 42.
            return msg == MSG_SENT ? static_cast<LRESULT>(wParam) * 2 : 0;
        };
    }
};

TEST(MessageLoop, SentMessagesAreHandledBeforePostedOnes)
{
    CMessageLoop loop;
    Recorder rec;
    const HWND hwnd = loop.AddWindow(rec.Handler());
    ASSERT_TRUE(loop.Post(hwnd, MSG_A));
    ASSERT_TRUE(loop.Post(hwnd, MSG_B));

    auto sent = std::async(std::launch::async, [&] { return loop.Send(hwnd, MSG_SENT, 21); });
    ASSERT_TRUE(WaitFor([&] { return loop.PendingSendCount() == 1; }));
    // The sender waits until the main thread has handled its message.
    EXPECT_EQ(sent.wait_for(std::chrono::milliseconds(20)), std::future_status::timeout);
    // The two posts have been waiting since before the send and are not handled either until the
    // loop is drained.
    EXPECT_TRUE(rec.messages.empty());

    EXPECT_TRUE(loop.DrainOnce());
    EXPECT_EQ(sent.get(), 42);
    // The send was queued last but is handled first; the posts keep their order among themselves.
    EXPECT_EQ(rec.messages, (std::vector<UINT>{MSG_SENT, MSG_A, MSG_B}));
    for (auto id : rec.threads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST(MessageLoop, SendOnTheMainThreadCallsTheHandlerDirectly)
{
    CMessageLoop loop;
    Recorder rec;
    const HWND hwnd = loop.AddWindow(rec.Handler());
    loop.Post(hwnd, MSG_A);
    EXPECT_EQ(loop.Send(hwnd, MSG_SENT, 5), 10);
    // A direct call overtakes MSG_A, which was posted earlier and is not drained in this test.
    EXPECT_EQ(rec.messages, (std::vector<UINT>{MSG_SENT}));  // the queued post still waits
    EXPECT_EQ(loop.Send(hwnd + 100, MSG_SENT, 5), 0);        // no such window
}

TEST(MessageLoop, RunHandlesPostsFromOtherThreadsInOrderAndReturnsTheQuitCode)
{
    CMessageLoop loop;
    std::vector<WPARAM> seen;
    const HWND hwnd = loop.AddWindow([&](UINT msg, WPARAM wParam, LPARAM) -> LRESULT {
        if (msg == MSG_A) seen.push_back(wParam);
        // MSG_B is posted after the 200 numbered messages, so the quit comes when those have been
        // handled.
        if (msg == MSG_B) loop.PostQuit(7);
        return 0;
    });
    std::thread poster([&] {
        for (WPARAM i = 0; i < 200; ++i) loop.Post(hwnd, MSG_A, i);
        loop.Post(hwnd, MSG_B);
    });
    EXPECT_EQ(loop.Run(), 7);
    // Run can return while the poster is still inside its last Post, so the thread is joined
    // before the loop goes out of scope.
    poster.join();
    ASSERT_EQ(seen.size(), 200u);
    for (WPARAM i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], i);
    EXPECT_TRUE(loop.HasEnded());
}

TEST(MessageLoop, QuitReleasesWaitingSendersAndLaterSendsReturnAtOnce)
{
    CMessageLoop loop;
    Recorder rec;
    const HWND hwnd = loop.AddWindow(rec.Handler());
    auto pending = std::async(std::launch::async, [&] { return loop.Send(hwnd, MSG_SENT, 1); });
    ASSERT_TRUE(WaitFor([&] { return loop.PendingSendCount() == 1; }));

    loop.PostQuit(0);
    // DrainOnce returns false once the loop has ended. The waiting sender is released with 0 and
    // its message does not reach the handler.
    EXPECT_FALSE(loop.DrainOnce());
    EXPECT_EQ(pending.get(), 0);
    EXPECT_TRUE(rec.messages.empty());

    // Nobody will ever handle them: sends from any thread return 0 without waiting.
    EXPECT_EQ(std::async(std::launch::async, [&] { return loop.Send(hwnd, MSG_SENT, 1); }).get(), 0);
    EXPECT_EQ(loop.Send(hwnd, MSG_SENT, 1), 0);
    EXPECT_FALSE(loop.Post(hwnd, MSG_A));
    EXPECT_TRUE(rec.messages.empty());
}

TEST(MessageLoop, RemovingAWindowReleasesItsPendingSends)
{
    CMessageLoop loop;
    Recorder rec;
    const HWND hwnd = loop.AddWindow(rec.Handler());
    auto pending = std::async(std::launch::async, [&] { return loop.Send(hwnd, MSG_SENT, 1); });
    ASSERT_TRUE(WaitFor([&] { return loop.PendingSendCount() == 1; }));
    loop.RemoveWindow(hwnd);
    EXPECT_EQ(pending.get(), 0);
    // Removing a window does not end the loop, so DrainOnce still returns true; there is just
    // nothing left to handle.
    EXPECT_TRUE(loop.DrainOnce());
    EXPECT_TRUE(rec.messages.empty());
}

// An owned payload is freed exactly once: by the handler when handled, by the deleter when dropped.
TEST(MessageLoop, OwnedPayloadIsFreedWhenTheMessageIsDropped)
{
    struct Case {
        const char* what;
        // Has no captures, which is what lets each lambda in the table convert to a plain function
        // pointer.
        void (*drop)(CMessageLoop&, HWND);  // runs after the post
        bool handled;
    };
    const Case cases[] = {
        {"handled", [](CMessageLoop& l, HWND) { l.DrainOnce(); }, true},
        {"quit while queued",
         [](CMessageLoop& l, HWND) {
             l.PostQuit(0);
             l.DrainOnce();
         },
         false},
        {"window removed while queued",
         [](CMessageLoop& l, HWND h) {
             l.RemoveWindow(h);
             l.DrainOnce();
         },
         false},
        {"loop destroyed while queued", [](CMessageLoop&, HWND) {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int deleted = 0;
        std::string handledText;
        {
            // The loop lives in a block of its own so that its destructor has run before the
            // counts are checked. The variables it writes to are declared outside and outlive it.
            CMessageLoop loop;
            const HWND hwnd = loop.AddWindow([&](UINT msg, WPARAM wParam, LPARAM) -> LRESULT {
                if (msg == MSG_A) {
                    handledText = reinterpret_cast<const char*>(wParam);
                    // When the message is handled, the payload belongs to the handler, which frees
                    // it with free to match the malloc below.
                    std::free(reinterpret_cast<void*>(wParam));
                }
                return 0;
            });
            char* text = static_cast<char*>(std::malloc(6));
            std::memcpy(text, "hello", 6);
            // Six bytes are copied, including the terminating zero, while the length passed along
            // is 5. The deleter counts its call and then frees the text, so a second call would be
            // a double free as well as a wrong count.
            ASSERT_TRUE(loop.Post(hwnd, MSG_A, reinterpret_cast<WPARAM>(text), 5, [&](WPARAM w, LPARAM l) {
                ++deleted;
                CMessageLoop::FreeWParam(w, l);
            }));
            c.drop(loop, hwnd);
        }
        EXPECT_EQ(deleted, c.handled ? 0 : 1);
        EXPECT_EQ(handledText, c.handled ? "hello" : "");
    }
}

TEST(MessageLoop, PostThatCannotBeQueuedRunsItsDeleterAtOnce)
{
    CMessageLoop loop;
    const HWND hwnd = loop.AddWindow([](UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
    int deleted = 0;
    auto deleter = [&](WPARAM, LPARAM) { ++deleted; };
    // The handle is one past that of the single window, so it names no window. A refused Post
    // still takes over the payload and runs the deleter before it returns, so the caller must not
    // free it again.
    EXPECT_FALSE(loop.Post(hwnd + 1, MSG_A, 0, 0, deleter));  // no such window
    loop.PostQuit(0);
    EXPECT_FALSE(loop.Post(hwnd, MSG_A, 0, 0, deleter));  // quit requested
    loop.DrainOnce();
    EXPECT_FALSE(loop.Post(hwnd, MSG_A, 0, 0, deleter));  // ended
    EXPECT_EQ(deleted, 3);
}

TEST(MessageLoop, TimersFireOnTheMainThreadUntilKilled)
{
    CMessageLoop loop;
    std::vector<WPARAM> fired;
    std::vector<std::thread::id> threads;
    // Declared ahead of the handler because the handler captures it by reference and needs the
    // value that AddWindow returns only later.
    HWND hwnd = 0;
    hwnd = loop.AddWindow([&](UINT msg, WPARAM wParam, LPARAM) -> LRESULT {
        if (msg != WM_TIMER) return 0;
        fired.push_back(wParam);
        threads.push_back(std::this_thread::get_id());
        // The third firing kills the timer and asks to quit from within the handler, which is why
        // exactly three firings are recorded.
        if (fired.size() == 3) {
            loop.KillTimer(hwnd, 101);
            loop.PostQuit(0);
        }
        return 0;
    });
    ASSERT_TRUE(loop.SetTimer(hwnd, 101, 1));
    ASSERT_TRUE(loop.SetTimer(hwnd, 102, 1));
    EXPECT_TRUE(loop.KillTimer(hwnd, 102));
    // The first call removed timer 102, so the second finds nothing to kill. It was killed before
    // Run started and does not show up in fired.
    EXPECT_FALSE(loop.KillTimer(hwnd, 102));
    EXPECT_EQ(loop.Run(), 0);
    EXPECT_EQ(fired, (std::vector<WPARAM>{101, 101, 101}));
    for (auto id : threads) EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_FALSE(loop.NextTimerDeadline().has_value());
}

TEST(MessageLoop, SettingARunningTimerAgainRestartsIt)
{
    CMessageLoop loop;
    const HWND hwnd = loop.AddWindow([](UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
    loop.SetTimer(hwnd, 101, 1);
    // The same id is set again, now for 600000 ms or ten minutes. A deadline more than five
    // minutes away shows that the 1 ms setting was replaced and not kept beside the new one.
    loop.SetTimer(hwnd, 101, 600000);
    auto deadline = loop.NextTimerDeadline();
    ASSERT_TRUE(deadline.has_value());
    EXPECT_GT(*deadline, CMessageLoop::Clock::now() + std::chrono::minutes(5));
    loop.RemoveWindow(hwnd);
    EXPECT_FALSE(loop.NextTimerDeadline().has_value());
    // The window is gone, so its timer went with it and a new one is refused.
    EXPECT_FALSE(loop.SetTimer(hwnd, 101, 1));
}

// The GUI way of waiting: the wake handler is told about new work from any thread, and the
// main thread drains when it gets round to it.
TEST(MessageLoop, WakeHandlerDrivesTheLoopWithoutRun)
{
    CMessageLoop loop;
    // Atomic because the wake handler runs on whichever thread brings the work, here the sender's.
    std::atomic<int> wakes{0};
    loop.SetWakeHandler([&] { ++wakes; });
    Recorder rec;
    const HWND hwnd = loop.AddWindow(rec.Handler());

    auto sent = std::async(std::launch::async, [&] { return loop.Send(hwnd, MSG_SENT, 4); });
    ASSERT_TRUE(WaitFor([&] { return wakes.load() > 0; }));
    loop.Post(hwnd, MSG_A);  // a wake-up is already outstanding
    // Work that arrives before the drain causes no second wake-up; the one DrainOnce handles both
    // messages.
    EXPECT_EQ(wakes.load(), 1);
    EXPECT_TRUE(loop.DrainOnce());
    EXPECT_EQ(sent.get(), 8);
    EXPECT_EQ(rec.messages, (std::vector<UINT>{MSG_SENT, MSG_A}));

    std::thread([&] { loop.PostQuit(3); }).join();
    // The drain re-armed the wake-up, so the quit counts as new work and raises the number to 2.
    EXPECT_EQ(wakes.load(), 2);
    EXPECT_FALSE(loop.DrainOnce());
    EXPECT_TRUE(loop.HasEnded());
    EXPECT_EQ(loop.GetQuitCode(), 3);
}

TEST(MessageLoop, PostedTasksRunOnTheMainThreadInOrderWithMessages)
{
    CMessageLoop loop;
    std::vector<std::string> order;
    const HWND hwnd = loop.AddWindow([&](UINT, WPARAM, LPARAM) -> LRESULT {
        order.push_back("message");
        return 0;
    });
    std::thread([&] {
        loop.PostTask([&] { order.push_back("task 1"); });
        loop.Post(hwnd, MSG_A);
        loop.PostTask([&] { order.push_back("task 2"); });
    }).join();
    loop.DrainOnce();
    // Tasks and messages share one order of posting. The thread was joined before the drain, so
    // all three entries were queued by then.
    EXPECT_EQ(order, (std::vector<std::string>{"task 1", "message", "task 2"}));
}

TEST(MessageLoop, ResetMakesAnEndedLoopUsableAgain)
{
    CMessageLoop loop;
    Recorder rec;
    const HWND hwnd = loop.AddWindow(rec.Handler());
    loop.PostQuit(1);
    EXPECT_FALSE(loop.DrainOnce());
    loop.Reset();
    EXPECT_FALSE(loop.HasEnded());
    // The window and its handler survive the reset, so the old handle still takes messages.
    EXPECT_TRUE(loop.Post(hwnd, MSG_A));
    loop.PostQuit(2);
    // The quit was requested before Run began and still ends it, with the new code 2 and not the
    // earlier 1.
    EXPECT_EQ(loop.Run(), 2);
}

}  // namespace
