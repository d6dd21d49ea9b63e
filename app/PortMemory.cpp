#include "app/PortMemory.h"

#include <filesystem>
#include <system_error>

namespace {

// The device a name leads to; "" when it leads nowhere.
std::string DeviceOf(const std::string& name)
{
    std::error_code ec;
    const std::filesystem::path device = std::filesystem::canonical(name, ec);
    return ec ? std::string() : device.string();
}

}  // namespace

std::string RememberedPortName(const PortInfo& port)
{
    return port.byId.empty() ? port.path : port.byId;
}

int FindRememberedPort(const std::vector<PortInfo>& ports, const std::string& name)
{
    if (name.empty()) return -1;
    for (std::size_t i = 0; i < ports.size(); ++i)
        if (ports[i].path == name || (!ports[i].byId.empty() && ports[i].byId == name)) return static_cast<int>(i);
    // A link to a listed device (an adapter whose by-id link the list did not learn).
    const std::string device = DeviceOf(name);
    if (device.empty()) return -1;
    for (std::size_t i = 0; i < ports.size(); ++i)
        if (DeviceOf(ports[i].path) == device) return static_cast<int>(i);
    return -1;
}
