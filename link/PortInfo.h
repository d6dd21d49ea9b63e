// What the system knows of a serial port, so that a person can tell ports apart, and the
// line that the port list shows for it.
#pragma once

#include <functional>
#include <string>

struct PortInfo {
    std::string path;             // the device path as listed (/dev/ttyUSB0, or an extra port's own path)
    std::string product;          // for a USB adapter: "FT232R USB UART"
    std::string maker;            // "FTDI"
    std::string serial;           // "A50285BI"
    std::string byId;             // "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"
    bool pseudoTerminal = false;  // a pseudo-terminal (the simulated device, socat)
    std::string target;           // the device a listed link names, where that says more ("/dev/pts/3")
    std::string usbVendorId;      // for a USB adapter: "0403", four hex digits as udev matches them
    std::string usbProductId;     // "6001"
};

// Looks up one name; "" when there is none.
using PortFactLookup = std::function<std::string(const std::string& name)>;

// The facts of a tty from its udev properties (ID_MODEL_ENC, ID_VENDOR_FROM_DATABASE,
// ID_SERIAL_SHORT, ID_VENDOR_ID, DEVLINKS, ...) and the attributes of the USB device behind it (product,
// manufacturer, serial, idVendor, idProduct), which stand in when udev keeps no data for it.
PortInfo PortInfoFromUdev(const std::string& path, const PortFactLookup& property, const PortFactLookup& usbAttribute);

// Our own words in a description, in the run's language.
struct PortWords {
    std::string serial = "serial";  // before a serial number
    std::string pseudoTerminal = "pseudo-terminal";
};

// "FT232R USB UART, FTDI, serial A50285BI, /dev/serial/by-id/..."; "" when nothing is known.
std::string DescribePort(const PortInfo& info, const PortWords& words = {});

// "COM<n> <path>", followed by the description in brackets when there is one.
std::string PortItemText(int number, const PortInfo& info, const PortWords& words = {});

// udev's encoding of device strings: "\x20" for a blank and so on.
std::string DecodeUdevString(const std::string& encoded);
