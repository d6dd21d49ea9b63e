/*
 * One mutex guards both the deque and the serial counter. A true result from WaitForJob does not
 * reserve a job: PopJob takes the lock anew and returns false if ClearJobs emptied the queue in
 * between.
 */
#include "link/JobQueue.h"

std::uint64_t CJobQueue::PushJob(const CommandJob& job)
{
    std::uint64_t serial = 0;
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(job);
        // Numbered under the same lock as the append, so serials rise in queue order; the first is
        // 1, and ClearJobs does not restart them.
        serial = m_jobs.back().serial = ++m_lastSerial;
    }
    m_pushed.notify_all();
    return serial;
}

bool CJobQueue::PopJob(CommandJob& job)
{
    std::lock_guard lock(m_mutex);
    if (m_jobs.empty()) return false;
    job = std::move(m_jobs.front());
    m_jobs.pop_front();
    return true;
}

std::vector<CommandJob> CJobQueue::ClearJobs()
{
    std::lock_guard lock(m_mutex);
    std::vector<CommandJob> dropped(std::make_move_iterator(m_jobs.begin()), std::make_move_iterator(m_jobs.end()));
    m_jobs.clear();
    return dropped;
}

std::size_t CJobQueue::size() const
{
    std::lock_guard lock(m_mutex);
    return m_jobs.size();
}

std::uint64_t CJobQueue::LastSerial() const
{
    std::lock_guard lock(m_mutex);
    return m_lastSerial;
}

bool CJobQueue::WaitForJob(std::chrono::milliseconds timeout, const std::function<bool()>& stop)
{
    std::unique_lock lock(m_mutex);
    // The condition is tested before sleeping and after each wake-up, so a spurious one does no
    // harm.
    m_pushed.wait_for(lock, timeout, [&] { return !m_jobs.empty() || (stop && stop()); });
    return !m_jobs.empty();
}

void CJobQueue::Wake()
{
    {
        // Taken so that a waiter between its stop check and its sleep cannot miss the call.
        std::lock_guard lock(m_mutex);
    }
    m_pushed.notify_all();
}
