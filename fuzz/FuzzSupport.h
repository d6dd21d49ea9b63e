// Helpers shared by the fuzz targets.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "params/ParameterTable.h"

// The device's parameter table, built once; each call empties its values in place, so that a
// parse starts from the same table without a copy.
inline CParameterTable& EmptiedTable(const char* values = "")
{
    static CParameterTable table = [] {
        CParameterTable t;
        t.BuildParameterTable();
        return t;
    }();
    for (auto& [name, row] : table) row.value.assign(values);
    return table;
}

// Stops the run with a message: libFuzzer keeps the input that got here.
[[noreturn]] inline void FuzzFail(const char* what, const std::string& detail = {})
{
    std::fprintf(stderr, "fuzz check failed: %s %s\n", what, detail.c_str());
    std::abort();
}

#define FUZZ_CHECK(cond, ...)                                                                                          \
    do {                                                                                                               \
        if (!(cond)) FuzzFail(#cond __VA_OPT__(, ) __VA_ARGS__);                                                       \
    } while (0)

// A folder of this process in memory where there is one (/dev/shm), else in /tmp; made once.
inline const std::string& FuzzFolder()
{
    static const std::string folder = [] {
        std::string templ = (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + std::string("/dtu-fuzz-XXXXXX");
        if (!mkdtemp(templ.data())) FuzzFail("cannot make a folder", templ);
        return templ + "/";
    }();
    return folder;
}

inline void WriteFile(const std::string& path, std::string_view content)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The input cut at its zero bytes into at most `count` fields; the last one keeps the rest,
// zero bytes included.
inline std::vector<std::string> SplitFields(const std::uint8_t* data, std::size_t size, std::size_t count)
{
    std::vector<std::string> fields;
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    while (fields.size() + 1 < count) {
        const std::size_t zero = rest.find('\0');
        if (zero == std::string_view::npos) break;
        fields.emplace_back(rest.substr(0, zero));
        rest.remove_prefix(zero + 1);
    }
    fields.emplace_back(rest);
    fields.resize(count);
    return fields;
}

// Keeps the code's own messages about bad input out of a long run's output (FUZZ_VERBOSE=1
// lets them through, for reproducing one input).
class QuietStderr {
public:
    QuietStderr()
    {
        static const bool verbose = std::getenv("FUZZ_VERBOSE") != nullptr;
        static const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (verbose || devNull < 0) return;
        std::fflush(stderr);
        m_saved = ::dup(2);
        if (m_saved >= 0) ::dup2(devNull, 2);
    }
    ~QuietStderr()
    {
        if (m_saved < 0) return;
        std::fflush(stderr);
        ::dup2(m_saved, 2);
        ::close(m_saved);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int m_saved = -1;
};
