// One command for the device, as the worker sends it.
#pragma once

#include "link/ReplyLines.h"

#include <cstdint>
#include <string>

// The pending reply kind uses the same numbers. KIND_NONE, KIND_LOGIN_WAIT and KIND_LOGIN are
// never queued: the login steps set them directly. 14 is unused.
constexpr int KIND_NONE = -1;
constexpr int KIND_LOGIN_WAIT = 0;
constexpr int KIND_READ_CONFIG = 1;
constexpr int KIND_WRITE = 2;
constexpr int KIND_LOGIN = 3;
constexpr int KIND_FACTORY = 4;
constexpr int KIND_READ_FOR_SAVE = 5;
constexpr int KIND_READ_FOR_LOAD = 6;
constexpr int KIND_QUIT = 7;
constexpr int KIND_NET_MODE = 8;
constexpr int KIND_VERSION = 9;
constexpr int KIND_SIM = 10;
constexpr int KIND_SIGNAL = 11;
constexpr int KIND_SIGNAL_RETRY = 12;
constexpr int KIND_READ_LOG = 13;
constexpr int KIND_RAW = 15;
// The read after a run of writes, which checks what the device took; nothing but its reply is used.
constexpr int KIND_READ_BACK = 16;

struct CommandJob {
    int kind = KIND_NONE;
    std::string command{};     // the exact bytes to send, normally ending in "\r\n"
    std::string name{};        // parameter writes: the parameter's control name; else empty
    std::string value{};       // parameter writes: the new value; else empty
    std::uint64_t serial = 0;  // given by the queue: 1, 2, ... in the order of pushing
};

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
