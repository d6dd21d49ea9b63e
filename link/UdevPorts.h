// The machine's ttys as udev knows them.
#pragma once

#include "link/PortInfo.h"

#include <string>
#include <vector>

struct TtyRecord {
    std::string sysname;     // "ttyUSB0"
    std::string devnode;     // "/dev/ttyUSB0"
    bool hasDevice = false;  // a chip or USB interface behind it (virtual consoles have none)
    std::string uartType;    // serial-core ports: the UART type; "0" is a legacy port without a chip
    PortInfo info;
};

// Every tty of the "tty" subsystem with what udev tells of it. Empty when udev cannot be used.
std::vector<TtyRecord> ListUdevTtys();

// The serial ports among them: a device behind them and not a phantom legacy port, in natural
// order of their names ("ttyS2" before "ttyS10").
std::vector<PortInfo> SerialPortsOf(std::vector<TtyRecord> records);
