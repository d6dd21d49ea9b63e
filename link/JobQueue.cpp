#include "link/JobQueue.h"

void CJobQueue::PushJob(const CommandJob& job)
{
    std::lock_guard lock(m_mutex);
    m_jobs.push_back(job);
}

bool CJobQueue::PopJob(CommandJob& job)
{
    std::lock_guard lock(m_mutex);
    if (m_jobs.empty())
        return false;
    job = std::move(m_jobs.front());
    m_jobs.pop_front();
    return true;
}

void CJobQueue::ClearJobs()
{
    std::lock_guard lock(m_mutex);
    m_jobs.clear();
}

std::size_t CJobQueue::size() const
{
    std::lock_guard lock(m_mutex);
    return m_jobs.size();
}
