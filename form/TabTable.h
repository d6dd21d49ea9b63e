// The ten tab pages: header item name and whether the page is offered for this device.
#pragma once

#include <array>
#include <string>

#include "params/DeviceType.h"

struct TabRecord {
    std::string name;
    bool available = false;
};

constexpr int kTabCount = 10;
using TabTable = std::array<TabRecord, kTabCount>;

// Header item names in page order; the header option is the name less its last three chars.
extern const std::array<const char*, kTabCount> kTabNames;

enum TabIndex {
    TAB_WORKMODE = 0,
    TAB_SERVER,
    TAB_SERIAL,
    TAB_IO,
    TAB_WIRELESS,
    TAB_GLOBAL,
    TAB_LORA,
    TAB_ZIGBEE,
    TAB_GPS,
    TAB_OPERATION,
};

// Index of the record with that name, or -1.
int FindTab(const TabTable& tabs, const std::string& name);

// Whether the page of that index is offered for this device; false outside the table.
bool IsPageAvailable(const TabTable& tabs, int page);

// The pages a device read offers: the wireless page and the device's radio page; the other radio
// pages not. The rest are left as they are.
void OfferRadioPage(TabTable& tabs, RadioPage radio);
