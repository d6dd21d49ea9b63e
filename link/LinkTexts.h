// The texts the device link shows in the log, supplied by its owner in the run's language.
// The link adds the line end where a text is a line of its own.
#pragma once

#include <string>

enum class LinkText {
    Send,             // before each command sent: "<text>:<command>"
    SaveSuccess,      // a parameter or the clock was written
    SaveError,        // the device refused a write
    FactorySuccess,   // factory settings restored
    FactoryError,     // the device refused the factory reset
    OutTime,          // no reply in time
    NoProtocol,       // what came in time is noise, not the device's console (wrong baud rate)
    LeftSettingMode,  // the device ended its setting mode by itself (idle time-out)
};

// The name of a text (for stand-ins and messages), e.g. "SaveSuccess".
const char* LinkTextName(LinkText text);

class ILinkTexts {
public:
    virtual ~ILinkTexts() = default;
    // The text without a line end; empty when it has none. Called from any thread.
    virtual std::string Text(LinkText text) const = 0;
};
