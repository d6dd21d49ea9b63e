/*
 * Merges the ports named by the user with those found by udev into one numbered list, and
 * remembers it so that a number can be turned back into a path. The listing functions all end in
 * ListSerialPortsFrom, which replaces the remembered list. A number is therefore good for the
 * latest list and may name another port after the next listing.
 */
#include "link/PortList.h"

#include "link/UdevPorts.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <mutex>

namespace {

// Guards the two variables below. It is held just to swap or copy them, not while paths are
// resolved.
std::mutex g_listLock;
std::vector<PortInfo> g_lastPorts;
// Tells "never listed" from "listed, but empty", so that an empty result is not taken for a
// missing one.
bool g_listed = false;

// The file a path finally names; the path itself when it names nothing.
std::string Canonical(const std::string& path)
{
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

}  // namespace

bool NaturalLess(const std::string& a, const std::string& b)
{
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const bool da = std::isdigit(static_cast<unsigned char>(a[i])) != 0;
        const bool db = std::isdigit(static_cast<unsigned char>(b[j])) != 0;
        if (da && db) {
            std::size_t ei = i, ej = j;
            while (ei < a.size() && std::isdigit(static_cast<unsigned char>(a[ei]))) ++ei;
            while (ej < b.size() && std::isdigit(static_cast<unsigned char>(b[ej]))) ++ej;
            std::size_t si = i, sj = j;
            while (si + 1 < ei && a[si] == '0') ++si;
            while (sj + 1 < ej && b[sj] == '0') ++sj;
            // With leading zeros skipped, the longer run is the larger number: 10 beats 9 on
            // length although '1' sorts before '9'. Nothing is converted to an integer, so long
            // runs cannot overflow.
            if (ei - si != ej - sj) return ei - si < ej - sj;
            const int c = a.compare(si, ei - si, b, sj, ej - sj);
            if (c != 0) return c < 0;
            i = ei;
            j = ej;
            continue;
        }
        if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
        ++i;
        ++j;
    }
    if ((a.size() - i) != (b.size() - j)) return a.size() - i < b.size() - j;
    // Reached when the names differ at most in leading zeros, as "tty01" and "tty1" do. The plain
    // comparison still gives them a fixed order.
    return a < b;
}

std::vector<std::string> SplitExtraPorts(const std::string& list)
{
    std::vector<std::string> paths;
    std::string path;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const char c = list[i];
        // A backslash before any other character is an ordinary one. The text a\:b:c gives "a:b"
        // and "c".
        if (c == '\\' && i + 1 < list.size() && (list[i + 1] == ':' || list[i + 1] == '\\')) {
            path += list[++i];
        } else if (c == ':') {
            if (!path.empty()) paths.push_back(path);
            path.clear();
        } else {
            path += c;
        }
    }
    if (!path.empty()) paths.push_back(path);
    return paths;
}

std::string EscapeExtraPort(const std::string& path)
{
    std::string item;
    for (const char c : path) {
        // The backslash needs escaping too, or a path ending in one would swallow the separator
        // after it.
        if (c == ':' || c == '\\') item += '\\';
        item += c;
    }
    return item;
}

std::vector<std::string> ListSerialPortsFrom(const std::vector<PortInfo>& found, const std::string& extraPorts,
                                             const PortWords& words)
{
    std::vector<PortInfo> ports;
    std::vector<bool> taken(found.size(), false);
    std::vector<std::string> targets;  // what each listed port finally names
    auto listed = [&targets](const std::string& target) {
        return std::find(targets.begin(), targets.end(), target) != targets.end();
    };
    for (const std::string& path : SplitExtraPorts(extraPorts)) {
        // Comparing what the paths finally name makes a link and its device count as one port.
        const std::string target = Canonical(path);
        if (listed(target)) continue;
        targets.push_back(target);
        PortInfo info;
        for (std::size_t k = 0; k < found.size(); ++k)
            if (!taken[k] && Canonical(found[k].path) == target) {
                info = found[k];
                taken[k] = true;
                break;
            }
        // Copying the found entry overwrote the path, so the name the user gave is put back.
        info.path = path;
        if (target.rfind("/dev/pts/", 0) == 0) {
            info.pseudoTerminal = true;
            if (target != path) info.target = target;
        }
        ports.push_back(std::move(info));
    }
    for (std::size_t k = 0; k < found.size(); ++k)
        if (!taken[k] && !listed(Canonical(found[k].path))) {
            targets.push_back(Canonical(found[k].path));
            ports.push_back(found[k]);
        }

    std::vector<std::string> items;
    for (std::size_t k = 0; k < ports.size(); ++k)
        items.push_back(PortItemText(static_cast<int>(k + 1), ports[k], words));
    // The items are built before this point because the move empties ports.
    std::lock_guard<std::mutex> lock(g_listLock);
    g_lastPorts = std::move(ports);
    g_listed = true;
    return items;
}

std::vector<std::string> ListSerialPorts(const PortWords& words)
{
    const char* extra = std::getenv("DTU_EXTRA_PORTS");
    return ListSerialPortsFrom(SerialPortsOf(ListUdevTtys()), extra ? extra : "", words);
}

std::vector<std::string> ListExtraPorts(const PortWords& words)
{
    const char* extra = std::getenv("DTU_EXTRA_PORTS");
    return ListSerialPortsFrom({}, extra ? extra : "", words);
}

std::vector<PortInfo> ListedPorts()
{
    std::lock_guard<std::mutex> lock(g_listLock);
    return g_lastPorts;
}

std::string PortPathForNumber(int n)
{
    // The lock is released before listing, since ListSerialPorts takes the same mutex and would
    // otherwise deadlock.
    bool listed;
    {
        std::lock_guard<std::mutex> lock(g_listLock);
        listed = g_listed;
    }
    if (!listed) ListSerialPorts();
    std::lock_guard<std::mutex> lock(g_listLock);
    // Testing n < 1 first keeps a negative number from turning into a huge index in the cast.
    if (n < 1 || static_cast<std::size_t>(n) > g_lastPorts.size()) return {};
    return g_lastPorts[static_cast<std::size_t>(n) - 1].path;
}
