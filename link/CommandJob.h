// One command for the device, as the worker sends it.
#pragma once

#include "link/JobKinds.h"
#include "link/ReplyLines.h"

#include <cstdint>
#include <string>

struct CommandJob {
    int kind = KIND_NONE;
    std::string command{};     // the exact bytes to send, normally ending in "\r\n"
    std::string name{};        // parameter writes: the parameter's control name; else empty
    std::string value{};       // parameter writes: the new value; else empty
    std::uint64_t serial = 0;  // given by the queue: 1, 2, ... in the order of pushing
};

// A job of the kind with the kind's own command (JobKindOf(kind).command).
CommandJob JobOf(int kind);

// How a job ended, as the worker saw it.
enum class JobOutcome {
    Answered,  // the reply was complete in time and has been acted on
    TimedOut,  // no complete reply within the job's time-out
    Failed,    // our side failed while running it
};

// One finished job: what was sent, how it ended, and the reply as it stood when it was judged,
// with what its whole lines say.
struct JobResult {
    CommandJob job;
    JobOutcome outcome = JobOutcome::Failed;
    std::string answer{};
    ReplyFacts lines{};
};
