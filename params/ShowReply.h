// Reading the device's answer to "AT+SHOW" into the parameter table.
#pragma once

#include <cstddef>
#include <set>
#include <string>

#include "params/ParameterTable.h"

// Stores the value of every row whose reply label is found in the text, and sets bg36 to
// whether the reply names the BG36 radio module. The reply is read from its start label
// ("Access Point Name:", else "Whether module using CDMA mode:") on, at most 8191 bytes, and
// ends early at a zero byte. Without a start label nothing changes and the result is false.
// Rows whose label is missing, whose line has no CR LF, or whose value is 100 characters or
// longer keep their value. The text is taken as bytes: it need not be valid UTF-8.
bool ParseShowReply(const char* text, std::size_t length, CParameterTable& table, bool& bg36);

// The names of the rows whose value the reply carries: those the parse would set.
std::set<std::string> RowsInReply(const char* text, std::size_t length, const CParameterTable& table);
