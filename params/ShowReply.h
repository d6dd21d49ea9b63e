// Reading the device's answer to "AT+SHOW" into the parameter table.
#pragma once

#include <cstddef>
#include <set>
#include <string>

#include "params/ParameterTable.h"

// The longest value the parse stores: a longer one does not fit its value buffer.
constexpr std::size_t kLongestReplyValue = 99;
// The most reply text the parse reads from its start label on.
constexpr std::size_t kShowReadLimit = 8191;

// What a parse found in a reply.
struct ShowReplyRead {
    bool found = false;    // a start label: the rows were read from the reply
    bool cut = false;      // the text after the start label is longer than the parse reads
    std::size_t rows = 0;  // rows whose value was stored
    std::string lastRow;   // the row whose label comes last in the text read; "" when none
    // The reply carries a configuration that a write may be based on: found, not cut, and
    // holding at least one value.
    bool Complete() const { return found && !cut && rows > 0; }
};

// Stores the value of every row whose reply label is found in the text, and sets bg36 to
// whether the reply names the BG36 radio module. The reply is read from its start label
// ("Access Point Name:", else "Whether module using CDMA mode:") on, at most 8191 bytes, and
// ends early at a zero byte. Without a start label nothing changes and the result is false.
// Rows whose label is missing, whose line has no CR LF, or whose value is 100 characters or
// longer keep their value. The text is taken as bytes: it need not be valid UTF-8.
bool ParseShowReply(const char* text, std::size_t length, CParameterTable& table, bool& bg36);
// The same, telling what it found.
ShowReplyRead ReadShowReply(const char* text, std::size_t length, CParameterTable& table, bool& bg36);

// The names of the rows whose value the reply carries: those the parse would set.
std::set<std::string> RowsInReply(const char* text, std::size_t length, const CParameterTable& table);
