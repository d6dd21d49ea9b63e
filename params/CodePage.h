// The device's code page: the one place where the device's bytes become text a person reads and a
// person's text becomes the device's bytes, through the C library's iconv. The parameter table,
// the receive buffer and .cfg files keep the bytes; the form, the log pane and dtucfg's output
// show person text.
//
// Person text is the bytes decoded, with two escapes, so that it always reads back into the very
// same bytes and holds nothing that could drive a terminal:
//   \xHH  one byte (HH in hex) that is not part of a character of the code page, or that belongs
//         to a control character (C0, DEL, C1 U+0080..U+009F)
//   \\    a backslash, where a lone one would read as the start of an escape
// Any other backslash stands for itself, so "C:\dir" reads and shows as it is.
#pragma once

#include <string>
#include <string_view>

inline constexpr const char* kDefaultDeviceCodePage = "GBK";

class CCodePage {
public:
    // A name the system's iconv knows: "GBK", "GB18030", "BIG5", "UTF-8", "ISO-8859-1", ...
    explicit CCodePage(std::string name = kDefaultDeviceCodePage);

    const std::string& Name() const { return m_name; }
    // iconv knows it both ways, it writes ASCII as ASCII (the commands are ASCII) and it needs
    // no shift states. An unusable code page holds ASCII alone.
    bool IsUsable() const { return m_usable; }

    // Escaped: CR, LF and TAB are escaped like every control character; Kept: they stay as
    // they are, and a backslash stays single: text for reading (the log pane's lines, a query's
    // answer), which need not read back and may come in blocks.
    enum class Breaks { Escaped, Kept };
    // The person text of the bytes as UTF-8.
    std::string ToPerson(std::string_view bytes, Breaks breaks = Breaks::Escaped) const;
    // The same in the charset `person` (a terminal's); a character it lacks shows escaped as
    // its device bytes.
    std::string ToPerson(std::string_view bytes, Breaks breaks, const CCodePage& person) const;

    struct Encoded {
        std::string bytes;
        // The first character the code page cannot hold, as UTF-8 (a byte that is not UTF-8
        // as \xHH); empty when the whole text was encoded.
        std::string refused;
        bool ok() const { return refused.empty(); }
    };
    // The device bytes of a person's UTF-8 text: the escapes above give their bytes, every
    // other character its bytes in the code page.
    Encoded ToDevice(std::string_view text) const;
    // The same for text in the charset `person`.
    Encoded ToDevice(std::string_view text, const CCodePage& person) const;

    // What a write may not carry, judged on characters: a control character (C0, DEL, C1) or
    // bytes that are no character of the code page. `shown` is the first such piece as person
    // text (\xHH escapes).
    struct Unsendable {
        enum What { None, Control, NotText } what = None;
        std::string shown;
    };
    Unsendable FirstUnsendable(std::string_view bytes) const;

private:
    std::string m_name;
    bool m_usable = false;
    bool m_utf8 = false;
};

// Device bytes that arrive in blocks as person text with line breaks kept: a character cut by
// the end of a block waits for the rest of it in the next one.
class CDeviceTextStream {
public:
    // Decodes with the run's device code page (DeviceCodePage()) at each block.
    CDeviceTextStream() = default;
    std::string Feed(std::string_view block);
    // Forgets bytes that still wait for the rest of their character.
    void Reset() { m_tail.clear(); }

private:
    std::string m_tail;
};

// The run's device code page: GBK until UseDeviceCodePage chose another. Chosen at start-up,
// before any second thread, and only read afterwards.
const CCodePage& DeviceCodePage();
// False, and the code page stays, when the name is not usable.
bool UseDeviceCodePage(const std::string& name);
