/*
 * Gathers the facts of a serial port from two lookups that the caller supplies, one for udev
 * properties and one for USB attributes, and turns them into the text shown for the port. Nothing
 * here talks to udev or keeps state, so the result depends on the arguments alone.
 * PortInfoFromUdev fills a PortInfo by trying sources in order of preference, and a fact that no
 * source gives stays empty. DescribePort joins the facts that are there, and PortItemText puts the
 * number and path in front.
 */
#include "link/PortInfo.h"

#include <cctype>
#include <sstream>
#include <vector>

namespace {

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    // The last non-blank exists because the first was found. For "  ab " first is 2 and last is 3,
    // which gives a length of 2.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Device strings come from the adapter itself: keep them to one plain line.
std::string PrintableLine(const std::string& text)
{
    std::string out;
    // Without the unsigned cast, bytes of UTF-8 text could be negative where char is signed and
    // would be blanked as control characters. Trimming comes last because a line end at the edge
    // has become a blank by then.
    for (char c : text) out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? ' ' : c;
    return Trimmed(out);
}

bool IsHexNumber(const std::string& text)
{
    if (text.empty()) return false;
    for (char c : text)
        if (HexValue(c) < 0) return false;
    return true;
}

// The device's own string when it has one, else the database's name, else udev's
// underscored short form. udev falls back to the hexadecimal id when the device has no string.
std::string FirstName(const PortFactLookup& property, const std::string& usbAttribute, const char* what)
{
    const std::string which = what;
    for (const std::string& prefix : {std::string("ID_USB_"), std::string("ID_")}) {
        const std::string encoded = DecodeUdevString(property(prefix + which + "_ENC"));
        // An all-hex string counts as an id: "0403" is passed over, while "FT232R" is kept because
        // T and R are no hex digits.
        if (!encoded.empty() && !IsHexNumber(encoded)) return PrintableLine(encoded);
    }
    if (!PrintableLine(usbAttribute).empty()) return PrintableLine(usbAttribute);
    for (const std::string& prefix : {std::string("ID_USB_"), std::string("ID_")}) {
        const std::string fromDatabase = property(prefix + which + "_FROM_DATABASE");
        if (!fromDatabase.empty()) return PrintableLine(fromDatabase);
    }
    for (const std::string& prefix : {std::string("ID_USB_"), std::string("ID_")}) {
        std::string plain = property(prefix + which);
        if (!plain.empty() && !IsHexNumber(plain)) {
            for (char& c : plain)
                if (c == '_') c = ' ';
            return PrintableLine(plain);
        }
    }
    return {};
}

// A USB id as udev's rules match it (four small hex digits): the property, else the attribute.
std::string UsbId(const std::string& property, const std::string& attribute)
{
    // The loop works on copies, so lowering the case leaves the arguments alone. "1A86" becomes
    // "1a86"; "0x0403" fails on its length, and then the attribute gets its turn.
    for (std::string id : {property, attribute}) {
        for (char& c : id) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (id.size() == 4 && IsHexNumber(id)) return id;
    }
    return {};
}

}  // namespace

std::string DecodeUdevString(const std::string& encoded)
{
    std::string out;
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        // The bound guarantees that both digits exist before they are read. An escape that is cut
        // short or has other characters in it is copied as it stands.
        if (encoded[i] == '\\' && i + 3 < encoded.size() && encoded[i + 1] == 'x' && HexValue(encoded[i + 2]) >= 0 &&
            HexValue(encoded[i + 3]) >= 0) {
            // For "\x20" this is 2 * 16 + 0 = 32, a blank.
            out += static_cast<char>(HexValue(encoded[i + 2]) * 16 + HexValue(encoded[i + 3]));
            i += 3;
        } else {
            out += encoded[i];
        }
    }
    return out;
}

PortInfo PortInfoFromUdev(const std::string& path, const PortFactLookup& property, const PortFactLookup& usbAttribute)
{
    PortInfo info;
    info.path = path;
    info.product = FirstName(property, usbAttribute("product"), "MODEL");
    info.maker = FirstName(property, usbAttribute("manufacturer"), "VENDOR");
    std::string serial = property("ID_USB_SERIAL_SHORT");
    if (serial.empty()) serial = property("ID_SERIAL_SHORT");
    if (serial.empty()) serial = usbAttribute("serial");
    info.serial = PrintableLine(serial);
    info.usbVendorId = UsbId(property("ID_VENDOR_ID"), usbAttribute("idVendor"));
    info.usbProductId = UsbId(property("ID_MODEL_ID"), usbAttribute("idProduct"));
    std::istringstream links(property("DEVLINKS"));
    // DEVLINKS holds several links separated by blanks; the first one in the by-id folder wins,
    // and byId stays empty without one.
    for (std::string link; links >> link;)
        if (link.rfind("/dev/serial/by-id/", 0) == 0) {
            info.byId = link;
            break;
        }
    return info;
}

std::string DescribePort(const PortInfo& info, const PortWords& words)
{
    std::vector<std::string> parts;
    if (!info.product.empty()) parts.push_back(info.product);
    // "FTDI FT232R" already names its maker.
    if (!info.maker.empty() && info.product.rfind(info.maker, 0) != 0) parts.push_back(info.maker);
    if (!info.serial.empty()) parts.push_back(words.serial + " " + info.serial);
    if (!info.byId.empty()) parts.push_back(info.byId);
    if (info.pseudoTerminal) parts.push_back(words.pseudoTerminal + (info.target.empty() ? "" : " " + info.target));
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : ", ") + part;
    return text;
}

std::string PortItemText(int number, const PortInfo& info, const PortWords& words)
{
    std::string text = "COM" + std::to_string(number) + " " + info.path;
    const std::string description = DescribePort(info, words);
    if (!description.empty()) text += " (" + description + ")";
    return text;
}
