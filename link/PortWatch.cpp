/*
 * Watches for tty devices that come and go and reports them through a callback. The watch thread
 * sleeps in poll on two descriptors, the event source's and an eventfd that Stop writes to in
 * order to end it. Start sets up the members before the thread that reads them, and Stop joins the
 * thread before taking them down.
 */
#include "link/PortWatch.h"

#include <libudev.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

class CUdevPortEvents : public IPortEventSource {
public:
    CUdevPortEvents()
    {
        m_udev = udev_new();
        if (!m_udev) return;
        // Events after udev has made the device node and its by-id link.
        m_monitor = udev_monitor_new_from_netlink(m_udev, "udev");
        if (!m_monitor || udev_monitor_filter_add_match_subsystem_devtype(m_monitor, "tty", nullptr) < 0 ||
            udev_monitor_enable_receiving(m_monitor) < 0) {
            Release();
            return;
        }
        // The descriptor belongs to the monitor and goes with it, so it is not closed separately.
        m_fd = udev_monitor_get_fd(m_monitor);
    }
    ~CUdevPortEvents() override { Release(); }

    bool ok() const { return m_fd >= 0; }
    int Fd() const override { return m_fd; }
    bool TakeEvent(bool& portChanged) override
    {
        portChanged = false;
        udev_device* device = udev_monitor_receive_device(m_monitor);
        if (!device) return false;
        const char* action = udev_device_get_action(device);
        // Other actions, such as "change", are still taken off the queue but do not count as news.
        // The action text belongs to the device, hence the unref afterwards.
        portChanged = action && (std::strcmp(action, "add") == 0 || std::strcmp(action, "remove") == 0);
        udev_device_unref(device);
        return true;
    }

private:
    void Release()
    {
        if (m_monitor) udev_monitor_unref(m_monitor);
        if (m_udev) udev_unref(m_udev);
        m_monitor = nullptr;
        m_udev = nullptr;
        m_fd = -1;
    }
    udev* m_udev = nullptr;
    udev_monitor* m_monitor = nullptr;
    int m_fd = -1;
};

}  // namespace

std::unique_ptr<IPortEventSource> MakeUdevPortEvents()
{
    auto events = std::make_unique<CUdevPortEvents>();
    if (!events->ok()) return nullptr;
    return events;
}

CPortWatch::~CPortWatch()
{
    Stop();
}

bool CPortWatch::Start(std::unique_ptr<IPortEventSource> source, std::function<void()> onChange)
{
    // A running watch ends here even when the new source is then turned down.
    Stop();
    if (!source || source->Fd() < 0) return false;
    m_wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_wakeFd < 0) return false;
    m_source = std::move(source);
    m_onChange = std::move(onChange);
    try {
        m_thread = std::thread([this] {
            for (;;) {
                pollfd fds[2] = {{m_wakeFd, POLLIN, 0}, {m_source->Fd(), POLLIN, 0}};
                if (::poll(fds, 2, -1) < 0) {
                    if (errno == EINTR) continue;
                    return;
                }
                // Looked at first, so a stop wins over waiting events.
                if (fds[0].revents != 0) return;
                // Without the return, poll would report the same condition at once, over and over.
                if (fds[1].revents & (POLLERR | POLLHUP | POLLNVAL)) return;  // the source is gone: no more news
                bool changed = false;
                // Drains the queue, so a burst leads to one callback.
                for (bool one = false; m_source->TakeEvent(one);) changed = changed || one;
                if (changed && m_onChange) m_onChange();
            }
        });
    } catch (...) {
        ::close(m_wakeFd);
        m_wakeFd = -1;
        m_source.reset();
        return false;
    }
    return true;
}

// Must not be called from onChange, because the watch thread cannot join itself. A second call
// finds nothing left to do.
void CPortWatch::Stop()
{
    if (m_thread.joinable()) {
        const std::uint64_t one = 1;
        if (::write(m_wakeFd, &one, sizeof one) < 0) {
            // An eventfd write only fails on overflow, which one write cannot reach.
        }
        m_thread.join();
    }
    if (m_wakeFd >= 0) ::close(m_wakeFd);
    m_wakeFd = -1;
    m_source.reset();
    m_onChange = nullptr;
}
