/*
 * Delivers messages, tasks and timer ticks to window handlers on one main thread, while other
 * threads may post or send to it. Post and PostTask queue work and return; Send from another
 * thread queues a pointer and blocks until DrainOnce has run the handler or the message is given
 * up. Run repeats DrainOnce and sleeps in between, or an outside loop calls DrainOnce itself,
 * prompted by the wake handler and NextTimerDeadline. One mutex guards the shared state and is
 * released before handlers, tasks, deleters and the wake handler run, so that these may call back
 * into the loop.
 */
#include "ui/MessageLoop.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

// A handler that throws must not take the loop (or a waiting sender) down with it.
LRESULT CallGuarded(const std::function<LRESULT(UINT, WPARAM, LPARAM)>& handler, UINT msg, WPARAM wParam, LPARAM lParam)
{
    try {
        return handler(msg, wParam, lParam);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "message %u: handler failed: %s\n", msg, e.what());
    } catch (...) {
        std::fprintf(stderr, "message %u: handler failed\n", msg);
    }
    // A handler that threw answers 0, the same as a window that does not exist.
    return 0;
}

void RunGuarded(const std::function<void()>& task)
{
    try {
        task();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "posted task failed: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "posted task failed\n");
    }
}

}  // namespace

CMessageLoop::CMessageLoop() : m_mainThread(std::this_thread::get_id())
{}

CMessageLoop::~CMessageLoop()
{
    std::deque<Posted> dropped;
    {
        std::lock_guard lk(m_mutex);
        dropped = EndLocked();
    }
    Drop(dropped);
}

CMessageLoop& CMessageLoop::Default()
{
    static CMessageLoop loop;
    return loop;
}

void CMessageLoop::BindToCurrentThread()
{
    std::lock_guard lk(m_mutex);
    m_mainThread = std::this_thread::get_id();
}

bool CMessageLoop::IsMainThread() const
{
    std::lock_guard lk(m_mutex);
    return m_mainThread == std::this_thread::get_id();
}

HWND CMessageLoop::AddWindow(Handler handler)
{
    std::lock_guard lk(m_mutex);
    HWND hwnd = m_nextHwnd++;
    // Held by shared pointer so that a call in progress keeps its handler alive when the window is
    // removed meanwhile, even by that handler itself.
    m_windows[hwnd] = std::make_shared<Handler>(std::move(handler));
    return hwnd;
}

void CMessageLoop::RemoveWindow(HWND hwnd)
{
    std::deque<Posted> dropped;
    {
        std::lock_guard lk(m_mutex);
        m_windows.erase(hwnd);
        for (auto it = m_posts.begin(); it != m_posts.end();) {
            // Tasks belong to no window and stay queued; only messages for this one are taken out,
            // to have their data freed after the lock is released.
            if (it->hwnd == hwnd && !it->task) {
                dropped.push_back(std::move(*it));
                it = m_posts.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = m_sends.begin(); it != m_sends.end();) {
            // A sender still waiting on this window is released with result 0; left in the queue
            // or just erased, it would wait on.
            if ((*it)->hwnd == hwnd) {
                (*it)->result = 0;
                (*it)->done = true;
                it = m_sends.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = m_timers.begin(); it != m_timers.end();) {
            it = it->first.first == hwnd ? m_timers.erase(it) : std::next(it);
        }
    }
    m_sendCv.notify_all();
    Drop(dropped);
}

bool CMessageLoop::IsWindow(HWND hwnd) const
{
    std::lock_guard lk(m_mutex);
    return m_windows.count(hwnd) != 0;
}

// A given deleter takes over the data whatever the outcome: it also runs when this returns false,
// so the caller must not free the data again.
bool CMessageLoop::Post(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, Deleter deleter)
{
    bool queued = false;
    Deleter refused;  // a message that is not queued frees its data here, outside the lock
    {
        std::lock_guard lk(m_mutex);
        if (!m_ended && !m_quitRequested && m_windows.count(hwnd) != 0) {
            m_posts.push_back(Posted{hwnd, msg, wParam, lParam, std::move(deleter), {}});
            m_cv.notify_all();
            queued = true;
        } else {
            refused = std::move(deleter);
        }
    }
    if (!queued) {
        if (refused) refused(wParam, lParam);
        return false;
    }
    Wake();
    return true;
}

bool CMessageLoop::PostTask(std::function<void()> task)
{
    if (!task) return false;
    {
        std::lock_guard lk(m_mutex);
        if (m_ended || m_quitRequested) return false;
        m_posts.push_back(Posted{0, 0, 0, 0, {}, std::move(task)});
        m_cv.notify_all();
    }
    Wake();
    return true;
}

LRESULT CMessageLoop::Send(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    HandlerPtr handler;
    // Lives on the sender's stack while m_sends points to it. That holds because the sender does
    // not return before done is set, and whoever sets done must not touch the record after
    // releasing the lock.
    Sent sent{hwnd, msg, wParam, lParam, 0, false};
    {
        std::unique_lock lk(m_mutex);
        if (m_ended || m_quitRequested) return 0;
        // The main thread calls the handler directly, since queueing would leave it waiting for
        // itself. Such a send also overtakes messages already posted.
        if (m_mainThread == std::this_thread::get_id()) {
            handler = FindHandlerLocked(hwnd);
            if (!handler) return 0;
        } else {
            if (m_windows.count(hwnd) == 0) return 0;
            m_sends.push_back(&sent);
            m_cv.notify_all();
        }
    }
    if (handler) return CallGuarded(*handler, msg, wParam, lParam);
    Wake();
    std::unique_lock lk(m_mutex);
    // The predicate covers a result that arrived before the wait began, and wakeups meant for
    // other senders.
    m_sendCv.wait(lk, [&] { return sent.done; });
    return sent.result;
}

void CMessageLoop::PostQuit(int code)
{
    {
        std::lock_guard lk(m_mutex);
        // The first quit code stands; later calls change nothing.
        if (m_ended || m_quitRequested) return;
        m_quitRequested = true;
        m_quitCode = code;
        m_cv.notify_all();
    }
    Wake();
}

bool CMessageLoop::SetTimer(HWND hwnd, UINT_PTR id, unsigned periodMs)
{
    {
        std::lock_guard lk(m_mutex);
        if (m_ended || m_windows.count(hwnd) == 0) return false;
        // A period of 0 could leave the timer due again within the same pass, so DrainOnce might
        // keep firing it.
        if (periodMs == 0) periodMs = 1;
        // Setting an existing id again replaces its period and starts it afresh.
        m_timers[{hwnd, id}] = Timer{periodMs, Clock::now() + std::chrono::milliseconds(periodMs)};
    }
    Wake();
    return true;
}

bool CMessageLoop::KillTimer(HWND hwnd, UINT_PTR id)
{
    bool killed;
    {
        std::lock_guard lk(m_mutex);
        killed = m_timers.erase({hwnd, id}) != 0;
    }
    if (killed) Wake();
    return killed;
}

int CMessageLoop::Run()
{
    BindToCurrentThread();
    for (;;) {
        if (!DrainOnce()) return GetQuitCode();
        std::unique_lock lk(m_mutex);
        // Checked under the lock before sleeping, so work queued after DrainOnce returned is not
        // slept through.
        auto ready = [&] { return m_ended || m_quitRequested || !m_sends.empty() || !m_posts.empty(); };
        if (m_timers.empty()) {
            m_cv.wait(lk, ready);
        } else {
            Clock::time_point due = m_timers.begin()->second.due;
            for (const auto& [key, timer] : m_timers) due = std::min(due, timer.due);
            m_cv.wait_until(lk, due, ready);
        }
    }
}

bool CMessageLoop::DrainOnce()
{
    std::size_t budget;
    {
        std::lock_guard lk(m_mutex);
        m_wakePending = false;
        // Only as many posts as were queued at the start run in one pass, so handlers that keep
        // posting cannot starve the timers. With 3 queued and each posting one more, 3 run now and
        // 3 are left for the next pass.
        budget = m_posts.size();
    }
    const Clock::time_point now = Clock::now();
    for (;;) {
        std::unique_lock lk(m_mutex);
        if (m_ended) return false;
        if (m_quitRequested) {
            std::deque<Posted> dropped = EndLocked();
            lk.unlock();
            m_sendCv.notify_all();
            Drop(dropped);
            return false;
        }
        // Looked at again before each post and timer, so a blocked sender waits for at most the
        // one handler that is running.
        if (!m_sends.empty()) {
            Sent* sent = m_sends.front();
            m_sends.pop_front();
            HandlerPtr handler = FindHandlerLocked(sent->hwnd);
            lk.unlock();
            LRESULT result = handler ? CallGuarded(*handler, sent->msg, sent->wParam, sent->lParam) : 0;
            lk.lock();
            sent->result = result;
            sent->done = true;
            lk.unlock();
            m_sendCv.notify_all();
            continue;
        }
        if (budget > 0 && !m_posts.empty()) {
            --budget;
            Posted posted = std::move(m_posts.front());
            m_posts.pop_front();
            if (posted.task) {
                lk.unlock();
                RunGuarded(posted.task);
                continue;
            }
            HandlerPtr handler = FindHandlerLocked(posted.hwnd);
            lk.unlock();
            // A handler that gets the message takes charge of its data; the deleter runs only when
            // the window is gone.
            if (handler) {
                CallGuarded(*handler, posted.msg, posted.wParam, posted.lParam);
            } else if (posted.deleter) {
                posted.deleter(posted.wParam, posted.lParam);
            }
            continue;
        }
        // One due timer at a time: its handler may kill or reset the others.
        auto due = m_timers.end();
        for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
            if (it->second.due <= now && (due == m_timers.end() || it->second.due < due->second.due)) due = it;
        }
        if (due == m_timers.end()) break;
        // Counted from now, not from the missed deadline, so a late timer does not catch up: due
        // at 100 ms with a period of 50 and served at 180, it is next due at 230. Since this lies
        // after the pass's fixed now, each timer fires at most once per pass.
        due->second.due = Clock::now() + std::chrono::milliseconds(due->second.periodMs);
        const HWND hwnd = due->first.first;
        const UINT_PTR id = due->first.second;
        HandlerPtr handler = FindHandlerLocked(hwnd);
        lk.unlock();
        if (handler) CallGuarded(*handler, WM_TIMER, id, 0);
    }
    bool more;
    {
        std::lock_guard lk(m_mutex);
        more = !m_posts.empty() || !m_sends.empty();
    }
    // Posts beyond the budget need another pass, which an outside loop would not know to make.
    if (more) Wake();
    return true;
}

std::optional<CMessageLoop::Clock::time_point> CMessageLoop::NextTimerDeadline() const
{
    std::lock_guard lk(m_mutex);
    std::optional<Clock::time_point> due;
    for (const auto& [key, timer] : m_timers) {
        if (!due || timer.due < *due) due = timer.due;
    }
    return due;
}

void CMessageLoop::SetWakeHandler(std::function<void()> wake)
{
    std::lock_guard lk(m_mutex);
    m_wake = std::move(wake);
    // A wake pending with the former handler must not keep the new one from being called.
    m_wakePending = false;
}

bool CMessageLoop::HasEnded() const
{
    std::lock_guard lk(m_mutex);
    return m_ended;
}

int CMessageLoop::GetQuitCode() const
{
    std::lock_guard lk(m_mutex);
    return m_quitCode;
}

std::size_t CMessageLoop::PendingSendCount() const
{
    std::lock_guard lk(m_mutex);
    return m_sends.size();
}

std::size_t CMessageLoop::PendingPostCount() const
{
    std::lock_guard lk(m_mutex);
    return m_posts.size();
}

// Waiting senders are released and queued posts dropped as at an end, then the loop is open again,
// bound to the calling thread. Windows and the wake handler stay; timers do not.
void CMessageLoop::Reset()
{
    std::deque<Posted> dropped;
    {
        std::lock_guard lk(m_mutex);
        dropped = EndLocked();
        m_ended = false;
        m_quitRequested = false;
        m_quitCode = 0;
        m_wakePending = false;
        m_mainThread = std::this_thread::get_id();
    }
    Drop(dropped);
}

void CMessageLoop::FreeWParam(WPARAM wParam, LPARAM)
{
    std::free(reinterpret_cast<void*>(wParam));
}

CMessageLoop::HandlerPtr CMessageLoop::FindHandlerLocked(HWND hwnd) const
{
    auto it = m_windows.find(hwnd);
    return it == m_windows.end() ? nullptr : it->second;
}

// The caller must hold m_mutex, and passes the returned posts to Drop once it is released, because
// deleters may call into the loop.
std::deque<CMessageLoop::Posted> CMessageLoop::EndLocked()
{
    m_ended = true;
    for (Sent* sent : m_sends) {
        sent->result = 0;
        sent->done = true;
    }
    m_sends.clear();
    m_timers.clear();
    m_sendCv.notify_all();
    m_cv.notify_all();
    return std::exchange(m_posts, {});
}

void CMessageLoop::Drop(std::deque<Posted>& posts)
{
    for (Posted& posted : posts) {
        // Tasks carry no deleter and are destroyed without being run.
        if (posted.deleter) posted.deleter(posted.wParam, posted.lParam);
    }
    posts.clear();
}

void CMessageLoop::Wake()
{
    std::function<void()> wake;
    {
        std::lock_guard lk(m_mutex);
        // One wake is enough until the next pass clears the flag: ten posts in a row call the
        // handler once.
        if (!m_wake || m_wakePending) return;
        m_wakePending = true;
        wake = m_wake;
    }
    wake();
}

void PostQuitMessage(int code)
{
    CMessageLoop::Default().PostQuit(code);
}
