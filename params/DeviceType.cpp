/*
 * Maps a device type to a radio page and an I/O flag by case-sensitive substring tests.
 */
#include "params/DeviceType.h"

DeviceTypeFacts ReadDeviceType(const std::string& type)
{
    const auto has = [&type](const char* mark) { return type.find(mark) != std::string::npos; };
    if (has("-L")) return {.radio = RadioPage::Lora};
    if (has("-Z")) return {.radio = RadioPage::Zigbee};
    if (has("M5r20")) return {.radio = RadioPage::Gps};
    // Reached only without a radio mark: a type holding both "-L" and "6350_E" keeps ioModel 1.
    if (has("6350_E")) return {.ioModel = 0};
    return {};
}
