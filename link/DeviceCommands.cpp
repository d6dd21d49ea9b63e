/*
 * Wraps a time text in the command that sets the clock.
 */
#include "link/DeviceCommands.h"

std::string ClockCommand(const std::string& timeText)
{
    return "AT+EXCCLK=\"" + timeText + "\",5\r\n";
}
