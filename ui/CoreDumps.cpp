#include "ui/CoreDumps.h"

#include <sys/prctl.h>
#include <sys/resource.h>

#include <cstdlib>
#include <cstring>

bool TurnOffCoreDumps()
{
    const char* asked = std::getenv(kCoreDumpsVariable);
    if (asked && std::strcmp(asked, "1") == 0) return false;
    // Both: a core pattern that pipes to a handler may ignore the size limit.
    const rlimit none{0, 0};
    const bool limited = ::setrlimit(RLIMIT_CORE, &none) == 0;
    const bool undumpable = ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0;
    return limited && undumpable;
}
