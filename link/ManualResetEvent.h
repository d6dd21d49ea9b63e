// A manual-reset event: stays set until reset, releases every waiter. Cancel() ends all current
// and later waits at once with false, so a shutdown never waits out a device time-out.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

class CManualResetEvent {
public:
    void Set()
    {
        {
            std::lock_guard lock(m_mutex);
            m_set = true;
        }
        m_cv.notify_all();
    }

    void Reset()
    {
        std::lock_guard lock(m_mutex);
        m_set = false;
    }

    bool IsSet() const
    {
        std::lock_guard lock(m_mutex);
        return m_set;
    }

    // True when the event is set within the time-out; false on time-out or once cancelled.
    bool Wait(long long timeoutMs)
    {
        std::unique_lock lock(m_mutex);
        m_cv.wait_for(lock, std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs),
                      [this] { return m_set || m_cancelled; });
        return m_set && !m_cancelled;
    }

    void Cancel()
    {
        {
            std::lock_guard lock(m_mutex);
            m_cancelled = true;
        }
        m_cv.notify_all();
    }

    bool IsCancelled() const
    {
        std::lock_guard lock(m_mutex);
        return m_cancelled;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_set = false;
    bool m_cancelled = false;
};
