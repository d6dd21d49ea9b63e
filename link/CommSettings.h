// Line settings from the mode text "baud=%d parity=%c data=%d stop=%d", and their termios form.
#pragma once

#include <string>
#include <termios.h>

struct CommSettings {
    int baud = 9600;
    char parity = 'N';  // N, E, O, M (mark), S (space)
    int dataBits = 8;   // 5..8
    int stopBits = 1;   // 1 or 2
};

// The settings text the port builds from its arguments.
std::string FormatCommSettings(int baud, char parity, int dataBits, int stopBits);

// Reads "key=value" fields separated by blanks (baud, parity, data, stop; each optional, any
// order; keys and parity letters in either case) over the defaults in `out`. Refuses unknown
// keys, baud rates termios lacks, data bits outside 5..8, parity other than N/E/O/M/S and stop
// bits other than 1 or 2; `out` is then unchanged.
bool ParseCommSettings(const std::string& text, CommSettings& out);

// The termios speed constant of a baud rate, or false when termios has none.
bool BaudToSpeed(int baud, speed_t& speed);

// Raw mode with these settings: no echo, no line editing, no CR/LF translation, no XON/XOFF,
// receiver on, modem lines ignored; reads return whatever is there.
void ApplyCommSettings(termios& tio, const CommSettings& settings);
