// First-in-first-out queue of command jobs, shared by the main thread and the worker. A push
// wakes a worker waiting for work.
#pragma once

#include "link/CommandJob.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

class CJobQueue {
public:
    // Any thread: appends a copy at the back and wakes a waiting worker. Returns the serial
    // number the copy carries.
    std::uint64_t PushJob(const CommandJob& job);
    // Copies the front job out and removes it; false when the queue is empty.
    bool PopJob(CommandJob& job);
    // Drops every queued job (the port closed); the jobs dropped, in queue order.
    std::vector<CommandJob> ClearJobs();
    std::size_t size() const;
    // The serial number of the latest push; 0 before the first.
    std::uint64_t LastSerial() const;

    // Waits until a job is queued, `stop` holds, or the time is up; true when a job is queued.
    // `stop` is read under the queue lock: whoever makes it true calls Wake() afterwards.
    bool WaitForJob(std::chrono::milliseconds timeout, const std::function<bool()>& stop);
    // Ends every WaitForJob so that it looks at its stop condition again.
    void Wake();

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_pushed;
    std::deque<CommandJob> m_jobs;
    std::uint64_t m_lastSerial = 0;
};
