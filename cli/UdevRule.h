// dtucfg udev-rule: the udev lines that name a port's USB adapter for the package's rule
// (resources/udev/70-dtu-config.rules), which has ModemManager leave it alone.
#pragma once

#include "link/PortInfo.h"

#include <string>

class CCliSession;

// Where the lines go.
inline constexpr const char* kAdapterRulesFile = "/etc/udev/rules.d/69-dtu-config-adapters.rules";

// The lines for the adapter: its tty and its USB device, matched by vendor, product and (when
// it has a plain one) serial number. "" for a port that is no USB adapter.
std::string AdapterRuleLines(const PortInfo& port);

int UdevRuleVerb(CCliSession& session);
