// The simulated device's configuration: one stored value per AT command, built from the
// parameter table (commands and reply labels) and the value domains (accepted values and
// factory defaults).
#pragma once

#include "params/ValueDomains.h"

#include <map>
#include <string>
#include <vector>

struct SimParameter {
    std::string name;     // control name of the first row of this command (name order)
    std::string command;  // upper case, "" for the device type line
    std::string label;    // reply label without a leading CR LF: "DIO1 workmode:"
    std::string value;
    std::string factoryDefault;
    std::vector<const ValueDomain*> domains;  // of every row that shares the command
};

enum class SimWrite { Ok, Refused, Unknown };

class CSimDeviceState {
public:
    // deviceType goes into the "Device Type:" line; bg36: the radio module is a BG36, which
    // takes other values for some parameters.
    explicit CSimDeviceState(const std::string& deviceType, bool bg36 = false);

    // Sets a value by control name (any row of the command, mirrors included) or by AT
    // command, without checking it. False for an unknown name.
    bool Set(const std::string& nameOrCommand, const std::string& value);
    // The value by control name or command; "" when unknown.
    std::string Get(const std::string& nameOrCommand) const;
    // A device write "AT+CMD=value": the command in any case; a value outside every domain of
    // the command is refused and changes nothing.
    SimWrite Write(const std::string& command, const std::string& value);
    // Every value back to its factory default (the device type stays).
    void Factory();

    // The lines of AT+SHOW from "Access Point Name:" on, each "label value\r\n", the device
    // type and RF model last.
    std::string ShowLines(const std::string& rfModel) const;

    const std::vector<SimParameter>& Parameters() const { return m_params; }

private:
    // m_params.size() when unknown.
    std::size_t IndexOf(const std::string& nameOrCommand) const;

    std::vector<SimParameter> m_params;           // reply order
    std::map<std::string, std::size_t> m_byName;  // every control name
    std::map<std::string, std::size_t> m_byCommand;
    bool m_bg36 = false;
};

std::string SimUpper(std::string text);
