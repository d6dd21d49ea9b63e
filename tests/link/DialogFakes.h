// Stand-ins for the port, the main thread and the log, for the device-dialogue tests.
#pragma once

#include "link/LinkMessages.h"
#include "link/LinkTexts.h"
#include "link/SerialLink.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Polls until the condition holds or a generous deadline passes.
inline bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 10000)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Texts that show their own name; the command prefix reads "send".
class FakeLinkTexts : public ILinkTexts {
public:
    std::string Text(LinkText text) const override
    {
        if (text == LinkText::Send) return "send";
        return std::string("[") + LinkTextName(text) + "]";
    }
};
inline const FakeLinkTexts kFakeTexts;

class FakePort : public ISerialLink {
public:
    // Called on the writing thread with each written text.
    std::function<void(const std::string&)> onWrite;
    std::atomic<bool> open{true};

    int Write(const char* data, int count) override
    {
        if (!open.load() || count <= 0) return 0;
        std::string text(data, static_cast<std::size_t>(count));
        {
            std::lock_guard lock(m_mutex);
            m_writes.push_back(text);
        }
        if (onWrite) onWrite(text);
        return count;
    }
    bool IsOpen() const override { return open.load(); }

    std::vector<std::string> Writes() const
    {
        std::lock_guard lock(m_mutex);
        return m_writes;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_writes;
};

// Collects log texts from any thread.
class LogSink {
public:
    void Add(const std::string& text)
    {
        std::lock_guard lock(m_mutex);
        m_lines.push_back(text);
    }
    std::vector<std::string> Lines() const
    {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }
    std::string All() const
    {
        std::string all;
        for (const std::string& line : Lines()) all += line;
        return all;
    }
    bool Has(const std::string& text) const
    {
        for (const std::string& line : Lines())
            if (line == text) return true;
        return false;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

struct Message {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    bool sent;
};

// A thread that plays the main thread: posted and sent messages and tasks run there in order.
// UM_RUN_ON_MAIN runs the function it carries. Once stopped, sends return 0 at once.
class FakeMainThread : public IMessageTarget {
public:
    FakeMainThread() : m_thread([this] { Loop(); }) {}
    ~FakeMainThread() override { Stop(); }

    bool PostMessage(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        return Enqueue([this, msg, wParam, lParam] { Handle({msg, wParam, lParam, false}); });
    }

    LRESULT SendMessage(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        if (std::this_thread::get_id() == m_thread.get_id()) return Handle({msg, wParam, lParam, true});
        auto started = std::make_shared<bool>(false);
        auto done = std::make_shared<bool>(false);
        auto result = std::make_shared<LRESULT>(0);
        if (!Enqueue([this, msg, wParam, lParam, started, done, result] {
                {
                    std::lock_guard lock(m_mutex);
                    *started = true;
                }
                *result = Handle({msg, wParam, lParam, true});
                std::lock_guard lock(m_mutex);
                *done = true;
                m_doneCv.notify_all();
            }))
            return 0;
        // A stop drops a send that has not begun; one that runs already uses what the sender
        // holds until it ends.
        std::unique_lock lock(m_mutex);
        m_doneCv.wait(lock, [&] { return *done || (m_stopped && !*started); });
        return *done ? *result : 0;
    }

    // Runs the task on the main thread, later.
    bool Run(std::function<void()> task) { return Enqueue(std::move(task)); }
    // Runs the task on the main thread and waits for it.
    void RunAndWait(const std::function<void()>& task)
    {
        std::function<void()> call = task;
        // lParam 1: the test's own hand-over, not recorded.
        SendMessage(UM_RUN_ON_MAIN, reinterpret_cast<WPARAM>(&call), 1);
    }

    void Stop()
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_stopped) return;
            m_stopped = true;
        }
        m_cv.notify_all();
        m_doneCv.notify_all();
        if (m_thread.joinable()) m_thread.join();
    }

    bool IsMainThread() const { return std::this_thread::get_id() == m_thread.get_id(); }

    // Every UM_UI_STATE, UM_SHOW_DONE and UM_RUN_ON_MAIN seen, in order.
    std::vector<Message> Messages() const
    {
        std::lock_guard lock(m_mutex);
        return m_messages;
    }
    int Count(UINT msg, WPARAM wParam, LPARAM lParam) const
    {
        int n = 0;
        for (const Message& m : Messages()) n += m.msg == msg && m.wParam == wParam && m.lParam == lParam;
        return n;
    }
    int Count(UINT msg) const
    {
        int n = 0;
        for (const Message& m : Messages()) n += m.msg == msg;
        return n;
    }

private:
    bool Enqueue(std::function<void()> task)
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_stopped) return false;
            m_tasks.push_back(std::move(task));
        }
        m_cv.notify_all();
        return true;
    }

    LRESULT Handle(const Message& message)
    {
        if (message.msg == UM_RUN_ON_MAIN) {
            if (message.wParam) (*reinterpret_cast<std::function<void()>*>(message.wParam))();
            if (message.lParam == 0) Record(message);
            return 1;
        }
        Record(message);
        return 1;
    }

    void Record(const Message& message)
    {
        std::lock_guard lock(m_mutex);
        m_messages.push_back(message);
    }

    void Loop()
    {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock lock(m_mutex);
                m_cv.wait(lock, [this] { return m_stopped || !m_tasks.empty(); });
                if (m_stopped) return;
                task = std::move(m_tasks.front());
                m_tasks.pop_front();
            }
            task();
        }
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::condition_variable m_doneCv;
    std::deque<std::function<void()>> m_tasks;
    std::vector<Message> m_messages;
    bool m_stopped = false;
    std::thread m_thread;
};
