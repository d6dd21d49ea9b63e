// The message queue of the main thread: posted and sent messages, window timers and the quit
// request. One queue, two ways of waiting:
//
//   headless:  int code = loop.Run();          // waits on its own condition variable
//   in a GUI:  loop.SetWakeHandler(f);         // f() is called (from any thread) when work arrives;
//              f arranges loop.DrainOnce() on the main thread, and after each drain the GUI arms
//              one timer for NextTimerDeadline(). HasEnded() tells it when to stop.
//
// Windows register a handler and get an HWND (AddWindow / RemoveWindow, main thread). Messages
// for a window that is gone are dropped. A post may carry a deleter for an owned payload: it runs
// when the message is dropped instead of handled, so the sender frees nothing either way.
// Once the quit request is seen the loop has ended: pending and new sends return 0 at once,
// pending and new posts are dropped, timers stop.
#pragma once

#include "ui/Window.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

class CMessageLoop {
public:
    using Handler = std::function<LRESULT(UINT, WPARAM, LPARAM)>;
    // Frees an owned payload of a message that was dropped.
    using Deleter = std::function<void(WPARAM, LPARAM)>;
    using Clock = std::chrono::steady_clock;

    // The calling thread becomes the loop's main thread.
    CMessageLoop();
    ~CMessageLoop();
    CMessageLoop(const CMessageLoop&) = delete;
    CMessageLoop& operator=(const CMessageLoop&) = delete;

    // The program's loop, used by windows that were given no other.
    static CMessageLoop& Default();

    // Makes the calling thread the main thread (Run does this too).
    void BindToCurrentThread();
    bool IsMainThread() const;

    // Main thread. The handler is called for every message to the returned window.
    HWND AddWindow(Handler handler);
    // Main thread. Drops the window's queued posts (running their deleters), releases its
    // pending sends with 0 and kills its timers.
    void RemoveWindow(HWND hwnd);
    bool IsWindow(HWND hwnd) const;

    // Any thread. Returns false (after running the deleter) when the message was dropped: the
    // window is gone or the loop has ended.
    bool Post(HWND hwnd, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0, Deleter deleter = {});
    // Any thread: runs the task on the main thread in posting order, like a posted message.
    bool PostTask(std::function<void()> task);
    // Main thread: calls the handler directly. Other threads: waits until the main thread has
    // handled it. 0 when the window is gone or the loop has ended.
    LRESULT Send(HWND hwnd, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
    // Any thread. The loop ends when it next looks at its queue; what is still queued is dropped.
    void PostQuit(int code);

    // Main thread. WM_TIMER (wParam = id) goes to the window every period; setting a running
    // timer again restarts it with the new period. A period below 1 ms counts as 1 ms.
    bool SetTimer(HWND hwnd, UINT_PTR id, unsigned periodMs);
    bool KillTimer(HWND hwnd, UINT_PTR id);

    // Main thread. Handles messages until the quit request; returns its code.
    int Run();
    // Main thread. Handles every pending send, the posts that were queued when it began and
    // the timers that are due. Returns false once the loop has ended.
    bool DrainOnce();
    // The earliest timer deadline, if any timer runs.
    std::optional<Clock::time_point> NextTimerDeadline() const;
    // Called (on the posting thread, outside the queue lock) when work arrives and no wake-up is
    // outstanding, and when timers change. An empty handler switches it off.
    void SetWakeHandler(std::function<void()> wake);

    bool HasEnded() const;
    int GetQuitCode() const;
    // Sends waiting for the main thread (for tests and diagnostics).
    std::size_t PendingSendCount() const;
    std::size_t PendingPostCount() const;

    // Brings an ended loop back to a fresh state, bound to the calling thread; windows stay.
    void Reset();

    // Deleter for a payload allocated with malloc and passed in wParam (UM_LOG).
    static void FreeWParam(WPARAM wParam, LPARAM lParam);

private:
    struct Posted {
        HWND hwnd = 0;
        UINT msg = 0;
        WPARAM wParam = 0;
        LPARAM lParam = 0;
        Deleter deleter;
        std::function<void()> task;
    };
    struct Sent {
        HWND hwnd = 0;
        UINT msg = 0;
        WPARAM wParam = 0;
        LPARAM lParam = 0;
        LRESULT result = 0;
        bool done = false;
    };
    struct Timer {
        unsigned periodMs = 1;
        Clock::time_point due;
    };
    using HandlerPtr = std::shared_ptr<Handler>;

    HandlerPtr FindHandlerLocked(HWND hwnd) const;
    // Marks the loop ended; returns the posts to drop. Caller holds the lock.
    std::deque<Posted> EndLocked();
    static void Drop(std::deque<Posted>& posts);
    void Wake();

    mutable std::mutex m_mutex;
    std::condition_variable m_cv;      // work for the main thread
    std::condition_variable m_sendCv;  // a send was handled or released
    std::thread::id m_mainThread;
    std::map<HWND, HandlerPtr> m_windows;
    HWND m_nextHwnd = 1;
    std::deque<Posted> m_posts;
    std::deque<Sent*> m_sends;
    std::map<std::pair<HWND, UINT_PTR>, Timer> m_timers;
    std::function<void()> m_wake;
    bool m_wakePending = false;
    bool m_quitRequested = false;
    bool m_ended = false;
    int m_quitCode = 0;
};

// The quit request to the default loop.
void PostQuitMessage(int code);
