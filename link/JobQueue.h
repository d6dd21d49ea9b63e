// First-in-first-out queue of command jobs, shared by the main thread and the worker.
#pragma once

#include "link/CommandJob.h"

#include <cstddef>
#include <deque>
#include <mutex>

class CJobQueue {
public:
    // Any thread: appends a copy at the back.
    void PushJob(const CommandJob& job);
    // Copies the front job out and removes it; false when the queue is empty.
    bool PopJob(CommandJob& job);
    // Drops every queued job (the port closed).
    void ClearJobs();
    std::size_t size() const;

private:
    mutable std::mutex m_mutex;
    std::deque<CommandJob> m_jobs;
};
