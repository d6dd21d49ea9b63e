#include "link/PortList.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <mutex>
#include <sys/stat.h>

namespace {

std::mutex g_listLock;
std::vector<std::string> g_lastPaths;
bool g_listed = false;

bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// Serial-core ports publish their UART type; 0 is "unknown": no chip behind the port.
bool IsPhantomUart(const std::string& entryDir) {
    std::ifstream in(entryDir + "/type");
    int type = -1;
    if (!(in >> type))
        return false;
    return type == 0;
}

std::vector<std::string> ScanTtyClass(const std::string& ttyClassDir, const std::string& devDir) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(ttyClassDir.c_str());
    if (dir == nullptr)
        return names;
    while (dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name.empty() || name[0] == '.')
            continue;
        const std::string entry = ttyClassDir + "/" + name;
        if (!Exists(entry + "/device") || IsPhantomUart(entry))
            continue;
        names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end(), NaturalLess);
    std::vector<std::string> paths;
    for (std::string name : names) {
        std::replace(name.begin(), name.end(), '!', '/');  // sysfs spelling of a subfolder
        paths.push_back(devDir + "/" + name);
    }
    return paths;
}

}  // namespace

bool NaturalLess(const std::string& a, const std::string& b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const bool da = std::isdigit(static_cast<unsigned char>(a[i])) != 0;
        const bool db = std::isdigit(static_cast<unsigned char>(b[j])) != 0;
        if (da && db) {
            std::size_t ei = i, ej = j;
            while (ei < a.size() && std::isdigit(static_cast<unsigned char>(a[ei])))
                ++ei;
            while (ej < b.size() && std::isdigit(static_cast<unsigned char>(b[ej])))
                ++ej;
            std::size_t si = i, sj = j;
            while (si + 1 < ei && a[si] == '0')
                ++si;
            while (sj + 1 < ej && b[sj] == '0')
                ++sj;
            if (ei - si != ej - sj)
                return ei - si < ej - sj;
            const int c = a.compare(si, ei - si, b, sj, ej - sj);
            if (c != 0)
                return c < 0;
            i = ei;
            j = ej;
            continue;
        }
        if (a[i] != b[j])
            return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
        ++i;
        ++j;
    }
    if ((a.size() - i) != (b.size() - j))
        return a.size() - i < b.size() - j;
    return a < b;
}

std::vector<std::string> ListSerialPortsFrom(const std::string& ttyClassDir,
                                             const std::string& devDir,
                                             const std::string& extraPorts) {
    std::vector<std::string> paths;
    auto add = [&paths](const std::string& path) {
        if (!path.empty() && std::find(paths.begin(), paths.end(), path) == paths.end())
            paths.push_back(path);
    };
    std::size_t start = 0;
    while (start <= extraPorts.size()) {
        std::size_t end = extraPorts.find(':', start);
        if (end == std::string::npos)
            end = extraPorts.size();
        add(extraPorts.substr(start, end - start));
        start = end + 1;
    }
    for (const std::string& path : ScanTtyClass(ttyClassDir, devDir))
        add(path);

    std::vector<std::string> items;
    for (std::size_t k = 0; k < paths.size(); ++k)
        items.push_back("COM" + std::to_string(k + 1) + " " + paths[k]);
    std::lock_guard<std::mutex> lock(g_listLock);
    g_lastPaths = std::move(paths);
    g_listed = true;
    return items;
}

std::vector<std::string> ListSerialPorts() {
    const char* extra = std::getenv("DTU_EXTRA_PORTS");
    return ListSerialPortsFrom("/sys/class/tty", "/dev", extra ? extra : "");
}

std::string PortPathForNumber(int n) {
    bool listed;
    {
        std::lock_guard<std::mutex> lock(g_listLock);
        listed = g_listed;
    }
    if (!listed)
        ListSerialPorts();
    std::lock_guard<std::mutex> lock(g_listLock);
    if (n < 1 || static_cast<std::size_t>(n) > g_lastPaths.size())
        return {};
    return g_lastPaths[static_cast<std::size_t>(n) - 1];
}
