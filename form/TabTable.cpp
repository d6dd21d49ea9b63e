#include "form/TabTable.h"

const std::array<const char*, kTabCount> kTabNames = {
    "WorkModeTab", "ServerTab", "SerialTab", "IOTab",  "WirelessTab",
    "GlobalTab",   "LoraTab",   "ZigbeeTab", "GPSTab", "OperationTab",
};

int FindTab(const TabTable& tabs, const std::string& name)
{
    for (int i = 0; i < kTabCount; ++i)
        if (tabs[static_cast<std::size_t>(i)].name == name) return i;
    return -1;
}
