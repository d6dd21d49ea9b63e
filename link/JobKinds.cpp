/*
 * Keeps one constant table row for each job kind and answers lookups on it. JobOf takes a kind's
 * command through JobKindOf, which searches the table, and JobKinds shows the whole table for
 * callers that walk it. The table never changes, so the references and spans handed out stay valid
 * while the program runs.
 */
#include "link/JobKinds.h"

#include <array>

#include "link/CommandJob.h"
#include "link/DeviceCommands.h"

namespace {

using enum ReplyTimeout;
using E = ReplyEnd;
using A = AfterReply;
using P = ProgressShown;

// clang-format off
const std::array<JobKind, 17> kJobKinds = {{
    // kind              own command      time-out  reply complete on        after the reply        progress    configuration
    {KIND_NONE,          "",              Short,    E::None,                 A::None,               P::None,    false},
    {KIND_LOGIN_WAIT,    "",              Short,    E::Prompt,               A::None,               P::None,    false},
    {KIND_READ_CONFIG,   kShowCommand,    Long,     E::Configuration,        A::ShowConfiguration,  P::Read,    true},
    {KIND_WRITE,         "",              Short,    E::OkOrError,            A::ReportWrite,        P::Write,   false},
    {KIND_LOGIN,         "",              Short,    E::Login,                A::None,               P::None,    false},
    // Once the device took it, the factory values are read and shown.
    {KIND_FACTORY,       kFactoryCommand, Short,    E::OkOrError,            A::ReportFactory,      P::None,    false,
                         KIND_READ_CONFIG},
    {KIND_READ_FOR_SAVE, kShowCommand,    Long,     E::ConfigurationOrError, A::HandOver,           P::Read,    true},
    {KIND_READ_FOR_LOAD, kShowCommand,    Long,     E::ConfigurationOrError, A::HandOver,           P::Read,    true},
    {KIND_QUIT,          kQuitCommand,    Short,    E::Ok,                   A::LoggedOut,          P::None,    false},
    {KIND_NET_MODE,      kNetModeCommand, Short,    E::Ok,                   A::HandOver,           P::None,    false},
    {KIND_VERSION,       kVersionCommand, Short,    E::OkOrError,            A::None,               P::None,    false},
    {KIND_SIM,           "",              Short,    E::OkOrError,            A::None,               P::None,    false},
    // A module that refuses is asked once more.
    {KIND_SIGNAL,        kSignalCommand,  Short,    E::OkOrError,            A::None,               P::None,    false,
                         KIND_NONE, KIND_SIGNAL_RETRY},
    {KIND_SIGNAL_RETRY,  kSignalCommand,  Short,    E::OkOrError,            A::None,               P::None,    false},
    {KIND_READ_LOG,      kReadLogCommand, Long,     E::OkOrError,            A::None,               P::None,    false},
    {KIND_RAW,           "",              Short,    E::OkOrError,            A::None,               P::None,    false},
    {KIND_READ_BACK,     kShowCommand,    Long,     E::ConfigurationOrError, A::None,               P::Check,   true},
}};
// clang-format on

}  // namespace

// The rows are searched because a kind is not an index: the numbers start at -1 and skip 14, so
// kind 13 stands at index 14 but kind 15 at index 15.
const JobKind& JobKindOf(int kind)
{
    for (const JobKind& row : kJobKinds)
        if (row.kind == kind) return row;
    // This relies on KIND_NONE's row staying first. Kind 14, for example, ends here and gets an
    // empty command and no reply to wait for.
    return kJobKinds[0];
}

std::span<const JobKind> JobKinds()
{
    return kJobKinds;
}

CommandJob JobOf(int kind)
{
    // KIND_READ_CONFIG comes back with kShowCommand, ready to queue; KIND_WRITE comes back with
    // "", so its caller must fill in the command. The serial number is set later, by PushJob.
    return CommandJob{.kind = kind, .command = JobKindOf(kind).command};
}
