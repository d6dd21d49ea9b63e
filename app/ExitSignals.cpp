#include "app/ExitSignals.h"

#include "link/ExclusiveMode.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <iterator>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

std::atomic<int> g_received{0};
int g_pipe[2] = {-1, -1};  // the handler writes the signal's number, the destructor a 0
struct sigaction g_former[std::size(kSignals)];

extern "C" void OnExitSignal(int signal)
{
    int none = 0;
    if (g_received.compare_exchange_strong(none, signal)) {
        const unsigned char number = static_cast<unsigned char>(signal);
        const int saved = errno;
        if (::write(g_pipe[1], &number, 1) < 0) {
            // The pipe holds far more than the one byte it ever gets.
        }
        errno = saved;
        return;
    }
    // Asked twice: no more waiting for anything.
    ClearExclusiveModes();
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

}  // namespace

CExitSignals::CExitSignals(std::function<void(int signal)> onSignal) : m_onSignal(std::move(onSignal))
{
    if (::pipe2(g_pipe, O_CLOEXEC) != 0) return;
    g_received.store(0);
    struct sigaction action {};
    action.sa_handler = OnExitSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &action, &g_former[i]);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
    m_installed = true;
    try {
        m_watcher = std::thread([this] { Watch(); });
    } catch (...) {
        // Without the watcher a signal still ends the run, the default way.
        for (std::size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &g_former[i], nullptr);
    }
}

CExitSignals::~CExitSignals()
{
    if (!m_installed) return;
    // SIGPIPE stays ignored: what the run prints last (its result, a write error's report) may
    // still meet the closed reader.
    for (std::size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &g_former[i], nullptr);
    const unsigned char stop = 0;
    if (m_watcher.joinable()) {
        if (::write(g_pipe[1], &stop, 1) == 1) m_watcher.join();
        else m_watcher.detach();
    }
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

int CExitSignals::Received()
{
    return g_received.load();
}

void CExitSignals::Watch()
{
    for (;;) {
        unsigned char number = 0;
        const ssize_t n = ::read(g_pipe[0], &number, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || number == 0) return;
        if (m_onSignal) m_onSignal(number);
    }
}
