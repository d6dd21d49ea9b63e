// What the device has said since the receive buffer was last cleared, judged on whole lines:
// a reply ends with a line that is "OK" or "ERROR" and nothing else, never with those letters
// inside a value ("BROKER.NET", "TOKEN1") or in the device's echo of the command.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

struct ReplyFacts {
    bool ok = false;              // an "OK" line
    bool error = false;           // an "ERROR" line
    bool startLabel = false;      // a configuration's first label opens a line
    bool okAfterLabel = false;    // an "OK" line after that label: the configuration is complete
    bool enterSetting = false;    // "enter setting!" on a line
    bool startPrompt = false;     // the start-up prompt ("'s' key") on a line
    bool leftSetting = false;     // "Seting Timeout and quit" on a line
    std::size_t answerLines = 0;  // lines with text, echo left out
    std::size_t bytes = 0;        // every byte received
    std::size_t noiseBytes = 0;   // of them, bytes no text of the device holds (controls, 0xFF)

    // The bytes are not the device's console: random bytes, or a line at another baud rate.
    bool Noise() const;
};

class CReplyLines {
public:
    // Forgets everything; the next lines that equal the command's own lines (in order, before
    // the device's answer starts) are its echo and count for nothing.
    void Arm(std::string_view command);
    void Clear() { Arm({}); }
    // Received bytes, for the noise count.
    void Count(std::string_view bytes);
    // One complete line, its line end taken off.
    void Take(std::string_view line);

    const ReplyFacts& Facts() const { return m_facts; }

private:
    ReplyFacts m_facts;
    std::deque<std::string> m_echo;  // the command's lines the device may still echo
};

// Whether a byte can stand in the device's text (any code page): not a control other than a
// tab or a line end, not DEL, not 0xFF.
bool TextByte(unsigned char byte);
