#include "cli/CliOutput.h"

#include "cli/CliOptions.h"
#include "cli/CliTexts.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

int g_results = STDOUT_FILENO;

}  // namespace

void SilenceResults()
{
    std::fflush(stdout);
    const int copy = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (copy < 0) return;
    if (!std::freopen("/dev/null", "w", stdout)) {
        ::close(copy);
        return;
    }
    g_results = copy;
}

int ResultDescriptor()
{
    return g_results;
}

void PrintJsonResult(const nlohmann::ordered_json& value)
{
    const std::string text = value.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    std::printf("%s\n", text.c_str());
}

int FinishOutput(int status)
{
    constexpr CliText kWriteError{"write error: {reason}", "写入错误：{reason}"};
    constexpr CliText kWriteErrorBare{"write error", "写入错误"};
    errno = 0;
    const bool failed = std::fflush(stdout) != 0 || std::ferror(stdout) != 0;
    int error = errno;
    // The write that failed was an earlier one (a result longer than the buffer), and its errno
    // is gone: one more byte on the broken output tells why.
    if (failed && error == 0 && ::write(STDOUT_FILENO, "\n", 1) < 0) error = errno;
    const bool closeFailed = std::fclose(stdout) != 0;
    if (!failed && !closeFailed) return status;
    const int why = failed ? error : errno;
    if (why == EPIPE) {
        // Nobody reads any more: end as a filter in a pipe ends.
        ::signal(SIGPIPE, SIG_DFL);
        ::raise(SIGPIPE);
    }
    const std::string line =
        "dtucfg: " + (why ? Say(kWriteError, {{"reason", SystemReason(why)}}) : Say(kWriteErrorBare)) + "\n";
    std::fputs(line.c_str(), stderr);
    return status == CLI_OK ? CLI_FAILED : status;
}
