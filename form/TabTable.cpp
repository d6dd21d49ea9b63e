/*
 * Names the tab pages in order, finds and checks entries of a tab table, and sets which radio
 * pages it offers.
 */
#include "form/TabTable.h"

// Entry i names the page whose TabIndex value is i, so both lists must change together.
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

bool IsPageAvailable(const TabTable& tabs, int page)
{
    return page >= 0 && page < kTabCount && tabs[static_cast<std::size_t>(page)].available;
}

void OfferRadioPage(TabTable& tabs, RadioPage radio)
{
    // A radio value matching none of the three below leaves only the wireless page offered among
    // these four.
    tabs[TAB_WIRELESS].available = true;
    tabs[TAB_LORA].available = radio == RadioPage::Lora;
    tabs[TAB_ZIGBEE].available = radio == RadioPage::Zigbee;
    tabs[TAB_GPS].available = radio == RadioPage::Gps;
}
