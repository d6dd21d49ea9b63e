/*
 * Maps COM names of the port list to device paths and back, and prints that list. A COM name is
 * reduced to its number, which is the port's place in the list counted from 1; text of another
 * shape passes through as a path, unchecked. ResolvePortArgument turns what the user typed into a
 * path, and FindPortItem later looks for the item with that path, so the two meet in the path and
 * not in the name.
 */
#include "cli/CliPorts.h"

#include "cli/CliTexts.h"

#include "link/PortList.h"
#include "ui/Controls.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace {

// "COM7", "com7": the number; 0 for anything else.
int ComNumber(const std::string& text)
{
    if (text.size() < 4 || std::toupper(static_cast<unsigned char>(text[0])) != 'C' ||
        std::toupper(static_cast<unsigned char>(text[1])) != 'O' ||
        std::toupper(static_cast<unsigned char>(text[2])) != 'M')
        return 0;
    for (std::size_t i = 3; i < text.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return 0;
    // At most six digits reach atoi, so the value fits an int: "COM123456" gives 123456, one digit
    // more gives 0. "COM0" gives 0 as well and so counts as no COM name.
    return text.size() > 9 ? 0 : std::atoi(text.c_str() + 3);
}

}  // namespace

bool ResolvePortArgument(const std::string& argument, std::string& path, std::string& error)
{
    const int number = ComNumber(argument);
    if (number == 0) {
        // Whether the path exists is not looked at here; a wrong one shows when the port is
        // searched for or opened.
        path = argument;
        return true;
    }
    const std::size_t count = ListSerialPorts().size();
    path = PortPathForNumber(number);
    if (!path.empty()) return true;
    constexpr CliText kNoItem{"there is no port {port}: 'dtucfg ports' lists none",
                              "没有端口 {port}：“dtucfg ports”一个也没有列出"};
    constexpr CliText kNoSuchItem{"there is no port {port}: 'dtucfg ports' lists COM1 to COM{last}",
                                  "没有端口 {port}：“dtucfg ports”列出的是 COM1 到 COM{last}"};
    // An empty list needs its own wording, as the range would read "COM1 to COM0". With three
    // ports, "COM7" is answered with "COM1 to COM3".
    error = count == 0 ? Say(kNoItem, {{"port", argument}})
                       : Say(kNoSuchItem, {{"port", argument}, {"last", std::to_string(count)}});
    return false;
}

int FindPortItem(CComboUI& list, const std::string& path)
{
    for (int i = 0; i < list.GetCount(); ++i) {
        const std::string text = list.GetItemAt(i)->GetText();
        // Only the part before the first blank is the name; with no blank, substr takes the whole
        // text.
        const int number = ComNumber(text.substr(0, text.find(' ')));
        // Paths are compared as strings, so another spelling of the same device does not match.
        if (number > 0 && PortPathForNumber(number) == path) return i;
    }
    return -1;
}

void PrintPorts(const CComboUI* list, bool json)
{
    if (!json) {
        constexpr CliText kNone{"no serial ports found", "没有找到串口"};
        // The notice goes to stderr, so stdout stays empty for a script; the JSON form prints an
        // empty array instead.
        if (!list || list->GetCount() == 0) std::fprintf(stderr, "dtucfg: %s\n", Say(kNone).c_str());
        for (int i = 0; list && i < list->GetCount(); ++i) std::printf("%s\n", list->GetItemAt(i)->GetText().c_str());
        return;
    }
    nlohmann::ordered_json ports = nlohmann::ordered_json::array();
    const std::vector<PortInfo> listed = ListedPorts();
    for (std::size_t k = 0; k < listed.size(); ++k) {
        const PortInfo& p = listed[k];
        ports.push_back({{"name", "COM" + std::to_string(k + 1)},
                         {"path", p.path},
                         {"description", DescribePort(p)},
                         {"product", p.product},
                         {"maker", p.maker},
                         {"serial", p.serial},
                         {"by_id", p.byId}});
    }
    // Device strings need not be UTF-8: replace what is not, rather than fail.
    const std::string text = ports.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    std::printf("%s\n", text.c_str());
}
