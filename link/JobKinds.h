// The kinds of command job, one row each: how long the worker waits for the reply, when the
// receive side takes the reply as complete and what it queues next, what the worker does with
// it, and what the progress view shows. A new device query is one row here (and, when the main
// thread must act on its reply, one hand-over in the worker's context).
#pragma once

#include <span>

// The job kinds. The pending reply kind uses the same numbers. KIND_NONE, KIND_LOGIN_WAIT and
// KIND_LOGIN are never queued: the login steps set them directly. 14 is unused.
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

// The worker's wait for a reply, times the line's multiplier (JobTimeoutMs).
enum class ReplyTimeout {
    Short,  // a one-line answer
    Long,   // the whole configuration or the log file
};

// What completes a reply, judged on its whole lines (ReplyFacts).
enum class ReplyEnd {
    None,           // nothing: no reply is awaited
    Prompt,         // "enter setting!" after the start-up prompt's key
    Login,          // "enter setting!" after the escape, or an "ERROR" line
    Ok,             // an "OK" line: the command has no refusal
    OkOrError,      // an "OK" or an "ERROR" line
    Configuration,  // the "OK" line after the configuration's first label
    // That, or an "ERROR" line before any configuration: no answer, the worker's time-out says so.
    ConfigurationOrError,
};

// What the worker does with a complete reply (it is in the log already).
enum class AfterReply {
    None,
    ShowConfiguration,  // a full reply goes into the table and the form (UM_SHOW_DONE)
    ReportWrite,        // the verdict in the log; an accepted value becomes the row's
    ReportFactory,      // the verdict in the log
    HandOver,           // the kind's hand-over runs on the main thread
    LoggedOut,          // the "OK" ended the setting mode: the command controls go off
};

// What the progress bar shows while the job runs.
enum class ProgressShown {
    None,
    Read,   // the bytes received of a configuration
    Check,  // the same, as the check after a run of writes
    Write,  // the writes done of those queued
};

struct JobKind {
    int kind = KIND_NONE;
    const char* command = "";  // the kind's own command; "" when each job brings its own
    ReplyTimeout timeout = ReplyTimeout::Short;
    ReplyEnd end = ReplyEnd::None;
    AfterReply after = AfterReply::None;
    ProgressShown progress = ProgressShown::None;
    bool configurationRead = false;  // the reply is the device's whole configuration
    // Queued, with its own command, when an "OK" or an "ERROR" line completes the reply.
    int nextOnOk = KIND_NONE;
    int nextOnError = KIND_NONE;
};

// The row of a kind; a number without a kind gets KIND_NONE's row.
const JobKind& JobKindOf(int kind);
// Every row, KIND_NONE's first.
std::span<const JobKind> JobKinds();
