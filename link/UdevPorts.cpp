/*
 * Reads the machine's ttys through libudev and reduces them to serial ports. ListUdevTtys scans
 * the tty subsystem and copies each device it can open into a plain TtyRecord, so no udev handle
 * outlives the call. SerialPortsOf needs no udev: it filters and sorts such records, then moves
 * their PortInfo out.
 */
#include "link/UdevPorts.h"

#include "link/PortList.h"

#include <libudev.h>

#include <algorithm>
#include <map>
#include <memory>

namespace {

struct UdevDeleter {
    void operator()(udev* u) const { udev_unref(u); }
    void operator()(udev_enumerate* e) const { udev_enumerate_unref(e); }
    void operator()(udev_device* d) const { udev_device_unref(d); }
};

// libudev returns null for a missing property or attribute, and a std::string must not be built
// from null, so null becomes an empty text.
std::string Text(const char* text)
{
    return text ? text : "";
}

TtyRecord RecordOf(udev_device* device)
{
    TtyRecord record;
    record.sysname = Text(udev_device_get_sysname(device));
    record.devnode = Text(udev_device_get_devnode(device));
    // Parents belong to the child: not to be released here.
    record.hasDevice = udev_device_get_parent(device) != nullptr;
    record.uartType = Text(udev_device_get_sysattr_value(device, "type"));

    std::map<std::string, std::string> properties;
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_device_get_properties_list_entry(device))
        properties[Text(udev_list_entry_get_name(entry))] = Text(udev_list_entry_get_value(entry));
    // Null for a tty that does not hang on USB; the attribute lookup below then answers each name
    // with an empty string.
    udev_device* usb = udev_device_get_parent_with_subsystem_devtype(device, "usb", "usb_device");
    record.info = PortInfoFromUdev(
        record.devnode,
        [&properties](const std::string& name) {
            const auto it = properties.find(name);
            return it == properties.end() ? std::string() : it->second;
        },
        [usb](const std::string& name) {
            return usb ? Text(udev_device_get_sysattr_value(usb, name.c_str())) : std::string();
        });
    return record;
}

}  // namespace

std::vector<TtyRecord> ListUdevTtys()
{
    std::vector<TtyRecord> records;
    std::unique_ptr<udev, UdevDeleter> context(udev_new());
    if (!context) return records;
    std::unique_ptr<udev_enumerate, UdevDeleter> scan(udev_enumerate_new(context.get()));
    if (!scan || udev_enumerate_add_match_subsystem(scan.get(), "tty") < 0 ||
        udev_enumerate_scan_devices(scan.get()) < 0)
        return records;
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(scan.get()))
    {
        // Null when the device can't be opened, for example because it was unplugged after the
        // scan; that entry is skipped and the rest are still listed.
        std::unique_ptr<udev_device, UdevDeleter> device(
            udev_device_new_from_syspath(context.get(), udev_list_entry_get_name(entry)));
        if (device) records.push_back(RecordOf(device.get()));
    }
    return records;
}

std::vector<PortInfo> SerialPortsOf(std::vector<TtyRecord> records)
{
    // A port without a type attribute has an empty uartType and stays; of the types, just the
    // exact text "0" drops a record.
    records.erase(
        std::remove_if(records.begin(), records.end(),
                       [](const TtyRecord& r) { return !r.hasDevice || r.uartType == "0" || r.devnode.empty(); }),
        records.end());
    std::sort(records.begin(), records.end(),
              [](const TtyRecord& a, const TtyRecord& b) { return NaturalLess(a.sysname, b.sysname); });
    std::vector<PortInfo> ports;
    ports.reserve(records.size());
    for (TtyRecord& r : records) ports.push_back(std::move(r.info));
    return ports;
}
