/*
 * Prints udev rule lines that mark one USB adapter with an environment property. The verb looks
 * the given port up in the form's port list, takes the matching PortInfo and has AdapterRuleLines
 * build the text. An empty text stands for a port that cannot be named this way and becomes a
 * usage error. The lines go to standard output and the instructions to standard error.
 */
#include "cli/UdevRule.h"

#include "cli/CliPorts.h"
#include "cli/CliSession.h"
#include "cli/CliTexts.h"
#include "link/PortList.h"

#include <cstdio>

namespace {

// A serial number udev can match as it stands: no quote, backslash or pattern character.
bool PlainSerial(const std::string& serial)
{
    if (serial.empty() || serial.size() > 126) return false;
    for (const char c : serial) {
        // Without the cast, bytes from 0x80 up could be negative; as unsigned they are above 0x7e
        // and refused, as blanks and control characters are below 0x21.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x21 || u > 0x7e || c == '"' || c == '\\' || c == '*' || c == '?' || c == '[' || c == ']' || c == '|')
            return false;
    }
    return true;
}

}  // namespace

std::string AdapterRuleLines(const PortInfo& port)
{
    if (port.usbVendorId.empty() || port.usbProductId.empty()) return {};
    // The ids belong to a USB parent of the tty, so this line uses ATTRS, which searches up the
    // device chain; the line for the USB device itself matches its own ATTR.
    std::string tty = "SUBSYSTEM==\"tty\", ATTRS{idVendor}==\"" + port.usbVendorId + "\", ATTRS{idProduct}==\"" +
                      port.usbProductId + "\"";
    std::string usb = "SUBSYSTEM==\"usb\", ENV{DEVTYPE}==\"usb_device\", ATTR{idVendor}==\"" + port.usbVendorId +
                      "\", ATTR{idProduct}==\"" + port.usbProductId + "\"";
    // Without the serial number both lines match each adapter with the same vendor and product
    // ids, which the comment line in the output then says.
    if (PlainSerial(port.serial)) {
        tty += ", ATTRS{serial}==\"" + port.serial + "\"";
        usb += ", ATTR{serial}==\"" + port.serial + "\"";
    }
    const std::string mark = ", ENV{DTU6350_ADAPTER}=\"1\"\n";
    const std::string what = port.product.empty() ? port.path : port.product + " " + port.path;
    return "# " + what +
           (PlainSerial(port.serial) ? "" : " (every adapter of this kind: it has no plain serial number)") + "\n" +
           tty + mark + usb + mark;
}

int UdevRuleVerb(CCliSession& session)
{
    constexpr CliText kNeedsPort{"udev-rule needs --port: the adapter to name",
                                 "udev-rule 需要 --port：要指明的适配器"};
    constexpr CliText kNoUsb{"{path} is no USB adapter: ModemManager does not take it for a modem by its USB ids",
                             "{path} 不是 USB 适配器：ModemManager 不会按 USB 标识把它当作调制解调器"};
    constexpr CliText kHow{
        "Put these lines into {file}, then have udev read them again:\n"
        "  dtucfg --port {port} udev-rule | sudo tee -a {file}\n"
        "  sudo udevadm control --reload && sudo udevadm trigger --subsystem-match=tty --subsystem-match=usb\n"
        "ModemManager then leaves this adapter alone; unplug and plug it in once if it holds the port now.",
        "把这几行放入 {file}，然后让 udev 重新读取：\n"
        "  dtucfg --port {port} udev-rule | sudo tee -a {file}\n"
        "  sudo udevadm control --reload && sudo udevadm trigger --subsystem-match=tty --subsystem-match=usb\n"
        "之后 ModemManager 不再碰这个适配器；如果它现在占着端口，请拔下后重新插入一次。"};
    const std::string& path = session.Options().port;
    if (path.empty()) return session.Fail(CLI_USAGE, Say(kNeedsPort));
    auto* list = dynamic_cast<CComboUI*>(session.Find("SerialPort"));
    const int item = list ? FindPortItem(*list, path) : -1;
    const std::vector<PortInfo> ports = ListedPorts();
    // The item's index is used as an index into ListedPorts(), so both must be in the same order.
    // A port that is not in the list ends in the same message as one without USB ids.
    const std::string lines =
        item >= 0 && static_cast<std::size_t>(item) < ports.size() ? AdapterRuleLines(ports[item]) : std::string();
    if (lines.empty()) return session.Fail(CLI_USAGE, Say(kNoUsb, {{"path", path}}));
    // Only the rule lines go to standard output, because the instructions pipe it into the rules
    // file with tee.
    std::fputs(lines.c_str(), stdout);
    if (!session.Options().quiet)
        std::fprintf(stderr, "%s\n", Say(kHow, {{"file", kAdapterRulesFile}, {"port", path}}).c_str());
    return CLI_OK;
}
