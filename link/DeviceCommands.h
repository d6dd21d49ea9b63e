// The texts the tool sends to the device's console, each written once. They are the device's
// exact bytes: case, the leading line ends and the spellings matter.
#pragma once

#include <string>

inline constexpr char kShowCommand[] = "\r\nAT+SHOW\r\n";        // the whole configuration
inline constexpr char kFactoryCommand[] = "\r\nAT+FACTORY\r\n";  // the factory settings
inline constexpr char kQuitCommand[] = "\r\nat+quit\r\n";        // out of the setting mode
inline constexpr char kVersionCommand[] = "At+VER\r\n";          // the firmware version
// The login's harmless query to a device that may sit in its setting mode already: a line end
// first ends whatever half line the device holds.
inline constexpr char kProbeCommand[] = "\r\nAt+VER\r\n";
inline constexpr char kSignalCommand[] = "At+CSQ\r\n";           // the signal quality
inline constexpr char kNetModeCommand[] = "AT+FINDNETMODE\r\n";  // the network mode
inline constexpr char kReadLogCommand[] = "at+READFILELOG\r\n";  // the device's log file
// The SIM state: a BG36 module tells it, the others answer with the SIM's identity.
inline constexpr char kSimCommandBg36[] = "\r\nAt+CPIN?\r\n";
inline constexpr char kSimCommand[] = "\r\nAt+CIMI\r\n";
// Into the setting mode: the escape of a running device, the key of one in its start-up window.
inline constexpr char kEscapeSequence[] = "+++";
inline constexpr char kLoginKey[] = "s";

// The clock command for a time text "YYYY/MM/DD,hh:mm:ss".
std::string ClockCommand(const std::string& timeText);
