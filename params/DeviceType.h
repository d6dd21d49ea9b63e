// What the device type of a read ("Device Type": "6350-L", "6350_E", ...) says of the device.
#pragma once

#include <string>

// The radio module whose page the device offers besides the common pages.
enum class RadioPage { None, Lora, Zigbee, Gps };

struct DeviceTypeFacts {
    RadioPage radio = RadioPage::None;
    int ioModel = 1;  // 0: a device without I/O ("6350_E")
};

// The first mark found decides: "-L" LoRa, "-Z" ZigBee, "M5r20" GPS, else "6350_E" no I/O.
DeviceTypeFacts ReadDeviceType(const std::string& type);
