/*
 * Feeds a port watch from a pipe whose write end the test keeps, so that one byte stands for one
 * tty event. The callbacks are counted in an atomic, since the watch works on its own thread, and
 * the tests poll that count against a time limit. Stop comes before the final look at the count.
 */
#include "link/PortWatch.h"

#include "tests/link/PipePortEvents.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

bool WaitFor(const std::function<bool()>& pred)
{
    // The steady clock keeps the limit at five seconds even if the system time is changed
    // meanwhile.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

TEST(PortWatch, CallsBackWhenAPortComesOrGoesAndNotAfterStop)
{
    int writer = -1;
    auto source = PipePortEvents::Make(writer);
    ASSERT_TRUE(source);
    std::atomic<int> changes{0};
    // Declared after the counter, so it is destroyed first and the callback's reference stays
    // valid.
    CPortWatch watch;
    ASSERT_TRUE(watch.Start(std::move(source), [&] { ++changes; }));

    ASSERT_EQ(::write(writer, "c", 1), 1);  // a tty event that is no add or remove
    ASSERT_EQ(::write(writer, "a", 1), 1);
    ASSERT_TRUE(WaitFor([&] { return changes.load() == 1; }));
    ASSERT_EQ(::write(writer, "r", 1), 1);
    ASSERT_TRUE(WaitFor([&] { return changes.load() == 2; }));

    watch.Stop();
    EXPECT_FALSE(watch.IsRunning());
    EXPECT_EQ(changes.load(), 2);
    ::close(writer);
}

TEST(PortWatch, EndsWhenItsSourceCloses)
{
    int writer = -1;
    auto source = PipePortEvents::Make(writer);
    ASSERT_TRUE(source);
    std::atomic<int> changes{0};
    CPortWatch watch;
    ASSERT_TRUE(watch.Start(std::move(source), [&] { ++changes; }));
    ::close(writer);  // the pipe hangs up: the thread must not spin on it
    watch.Stop();
    EXPECT_EQ(changes.load(), 0);
    EXPECT_FALSE(watch.Start(nullptr, [] {}));
}

}  // namespace
