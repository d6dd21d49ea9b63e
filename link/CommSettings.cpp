/*
 * Turns line settings between text, a checked struct and the termios flags of a serial port.
 * Parsing accepts a baud rate only if the rate table has it, and applying looks the rate up in
 * that same table. Applying edits the caller's termios in memory, so the caller must still hand it
 * to the port.
 */
#include "link/CommSettings.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

struct BaudEntry {
    int baud;
    speed_t speed;
};

// A speed_t constant need not equal its rate in number, so each pair is spelled out.
constexpr BaudEntry kBauds[] = {
    {110, B110},         {134, B134},         {150, B150},         {200, B200},         {300, B300},
    {600, B600},         {1200, B1200},       {1800, B1800},       {2400, B2400},       {4800, B4800},
    {9600, B9600},       {19200, B19200},     {38400, B38400},     {57600, B57600},     {115200, B115200},
    {230400, B230400},   {460800, B460800},   {500000, B500000},   {576000, B576000},   {921600, B921600},
    {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000},
    {3000000, B3000000}, {3500000, B3500000}, {4000000, B4000000},
};

bool ParseInt(const std::string& text, int& out)
{
    // Nine digits at most keep atoi within int: 999999999 fits. A sign or blank fails the digit
    // test.
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    out = std::atoi(text.c_str());
    return true;
}

std::string Lower(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

std::string FormatCommSettings(int baud, char parity, int dataBits, int stopBits)
{
    char text[96];
    std::snprintf(text, sizeof text, "baud=%d parity=%c data=%d stop=%d", baud, parity, dataBits, stopBits);
    return text;
}

bool BaudToSpeed(int baud, speed_t& speed)
{
    for (const BaudEntry& e : kBauds) {
        if (e.baud == baud) {
            speed = e.speed;
            return true;
        }
    }
    return false;
}

bool ParseCommSettings(const std::string& text, CommSettings& out)
{
    // Fields go into a copy, so a bad field after good ones leaves the caller's settings whole. A
    // repeated key takes its last value, and blank text succeeds without changes.
    CommSettings s = out;
    std::istringstream in(text);
    std::string field;
    while (in >> field) {
        const std::size_t eq = field.find('=');
        if (eq == std::string::npos) return false;
        const std::string key = Lower(field.substr(0, eq));
        const std::string value = field.substr(eq + 1);
        int number = 0;
        speed_t speed{};
        if (key == "baud") {
            if (!ParseInt(value, number) || !BaudToSpeed(number, speed)) return false;
            s.baud = number;
        } else if (key == "parity") {
            if (value.size() != 1) return false;
            // Stored in upper case because the switch in ApplyCommSettings matches capitals only.
            const char p = static_cast<char>(std::toupper(static_cast<unsigned char>(value[0])));
            if (p != 'N' && p != 'E' && p != 'O' && p != 'M' && p != 'S') return false;
            s.parity = p;
        } else if (key == "data") {
            if (!ParseInt(value, number) || number < 5 || number > 8) return false;
            s.dataBits = number;
        } else if (key == "stop") {
            if (!ParseInt(value, number) || (number != 1 && number != 2)) return false;
            s.stopBits = number;
        } else {
            return false;
        }
    }
    out = s;
    return true;
}

void ApplyCommSettings(termios& tio, const CommSettings& settings)
{
    tio.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF |
                                          IXANY | INPCK | IGNPAR);
    tio.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    tio.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    // Old bits must go first, since the new ones are OR-ed in: CS7 on top of a leftover CS8 would
    // still read as CS8.
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    tio.c_cflag |= CLOCAL | CREAD;

    switch (settings.dataBits) {
    case 5: tio.c_cflag |= CS5; break;
    case 6: tio.c_cflag |= CS6; break;
    case 7: tio.c_cflag |= CS7; break;
    default: tio.c_cflag |= CS8; break;
    }
    switch (settings.parity) {
    case 'E': tio.c_cflag |= PARENB; break;
    case 'O': tio.c_cflag |= PARENB | PARODD; break;
    // CMSPAR makes the parity bit constant; PARODD then selects mark, and its absence space.
    case 'M': tio.c_cflag |= PARENB | CMSPAR | PARODD; break;
    case 'S': tio.c_cflag |= PARENB | CMSPAR; break;
    default: break;
    }
    // With a parity bit the driver checks it and counts the errors; bad bytes still arrive.
    if (settings.parity != 'N') tio.c_iflag |= INPCK;
    if (settings.stopBits == 2) tio.c_cflag |= CSTOPB;

    // A blocking read waits for at least one byte, with no time limit.
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    // BaudToSpeed leaves its output alone when it finds no match, so an unlisted rate falls back
    // to 9600.
    speed_t speed = B9600;
    BaudToSpeed(settings.baud, speed);
    cfsetispeed(&tio, speed);
    cfsetospeed(&tio, speed);
}
